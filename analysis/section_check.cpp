#include "analysis/section_check.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "analysis/design_records.h"
#include "analysis/number_text.h"
#include "section/section_model.h"

namespace korven {

BarChoice SuggestBars(int count, double As, char sep) {
  BarChoice b;
  SuggestBars(count, As, sep, b);
  return b;
}

void SuggestBars(int count, double As, char sep, BarChoice& b) {
  b.count = count;
  b.diameter = 0;
  b.area = 0.0;
  b.enough = false;
  b.text.clear();
  const std::string need = FormatPattern(As, "#0.00", sep);
  if (count < 1) {
    b.text = "No bars to choose: the number of bars is " +
             std::to_string(count) + ".";
    return;
  }
  if (!std::isfinite(As)) {
    b.text = "No bars to choose: the steel area is not a number.";
    return;
  }
  // cm2 of count bars of a diameter in mm: the square of a whole number
  // of mm is exact, and one division brings it to cm2.
  const auto areaOf = [count](int diameter) {
    return count * kPi * (diameter * diameter) / 400.0;
  };
  // "8 Ø 10 mm = 6.28 cm² ≥ 5.65 cm²", built in place: a table writes one
  // for every row.
  const auto describe = [&](int diameter, double area, const char* compare) {
    b.text.reserve(64);
    b.text.append(std::to_string(count)).append(" Ø ");
    b.text.append(std::to_string(diameter)).append(" mm = ");
    b.text.append(FormatNumber(area, "#0.00", sep)).append(" cm² ");
    b.text.append(compare).append(" ").append(need).append(" cm²");
  };
  for (const int diameter : kBarDiameters) {
    const double area = areaOf(diameter);
    if (area >= As) {
      b.diameter = diameter;
      b.area = area;
      b.enough = true;
      describe(diameter, area, "≥");
      return;
    }
  }
  const int largest = kBarDiameters[std::size(kBarDiameters) - 1];
  b.area = areaOf(largest);
  describe(largest, b.area, "<");
  b.text += ": even the largest bars are not enough; use more bars or a "
            "larger pile";
}

void SuggestPileBars(int count, double As, const PileBarRules& rules,
                     char sep, BarChoice& b) {
  SuggestBars(count, As, sep, b);
  b.passes = false;
  b.unmet.clear();
  if (count < 1 || !std::isfinite(As)) return;
  const double need = std::max(As, rules.leastArea);
  const auto areaOf = [count](int diameter) {
    return count * kPi * (diameter * diameter) / 400.0;
  };
  const auto clearOf = [&](int diameter) {
    return rules.circle / count - diameter;
  };
  const auto leastClearOf = [&](int diameter) {
    return std::max(static_cast<double>(diameter), rules.leastClear);
  };
  // The first diameter that meets every rule; failing that, the first at
  // least the least diameter that provides As, and what it misses.
  int chosen = 0;
  for (const int d : kBarDiameters) {
    if (d < rules.leastDiameter || areaOf(d) < need) continue;
    if (clearOf(d) < leastClearOf(d) || clearOf(d) > rules.largestClear) {
      continue;
    }
    chosen = d;
    break;
  }
  const int full = chosen;  // meets the area and the spacing
  b.passes = full > 0 && count >= rules.leastCount;
  // Failing that, the first that gives the area asked, or As at least.
  for (const double asked : {need, As}) {
    if (chosen > 0) break;
    for (const int d : kBarDiameters) {
      if (d >= rules.leastDiameter && areaOf(d) >= asked) {
        chosen = d;
        break;
      }
    }
  }
  std::string unmet;
  const auto add = [&unmet](const std::string& rule) {
    unmet += (unmet.empty() ? "" : "; ") + rule;
  };
  if (count < rules.leastCount) {
    add("at least " + std::to_string(rules.leastCount) + " bars (Sb = " +
        std::to_string(count) + ")");
  }
  const int largest = kBarDiameters[std::size(kBarDiameters) - 1];
  const std::string Sb = std::to_string(count);
  if (areaOf(largest) < need) {
    add(Sb + " Ø " + std::to_string(largest) + " mm give less than " +
        FormatPattern(need, "#0.00", sep) + " cm²");
  } else if (full == 0) {
    // The area is there; the spacing is not, at any diameter that gives it.
    const int dArea = chosen;
    if (clearOf(dArea) > rules.largestClear) {
      add("a clear spacing of at most " +
          FormatNumber(rules.largestClear, "####0", sep) + " mm (" + Sb +
          " bars leave " + FormatNumber(clearOf(dArea), "####0", sep) +
          " mm): more bars are needed");
    } else {
      add("a clear spacing of at least " +
          FormatNumber(leastClearOf(dArea), "####0", sep) + " mm (" + Sb +
          " Ø " + std::to_string(dArea) + " mm leave " +
          FormatNumber(clearOf(dArea), "####0", sep) +
          " mm): fewer, larger bars or a larger pile are needed");
    }
  }
  b.unmet = unmet;
  if (chosen == 0) {
    if (!unmet.empty()) b.text += "; no bars of the series meet " + unmet;
    return;
  }
  // The bars chosen, compared with the area they must give.
  const bool pileMinimum = rules.leastArea > As;
  b.diameter = chosen;
  b.area = areaOf(chosen);
  b.enough = b.area >= As;
  b.text = Sb + " Ø " + std::to_string(chosen) + " mm = " +
           FormatNumber(b.area, "#0.00", sep) + " cm² " +
           (b.area >= need ? "≥ " : "< ") + FormatPattern(need, "#0.00", sep) +
           " cm²" +
           (pileMinimum ? " (the pile's minimum; As = " +
                              FormatPattern(As, "#0.00", sep) + " cm²)"
                        : std::string());
  if (!unmet.empty()) b.text += "; no bars of the series meet " + unmet;
}

LinkChoice SuggestLinks(int barDiameter, double D, double Asw, double AswMin,
                        char sep) {
  LinkChoice c;
  if (barDiameter <= 0) {
    c.text = "No links to choose: no bars of the series provide As.";
    return c;
  }
  if (!(std::isfinite(D) && D > 0.0 && std::isfinite(Asw) &&
        std::isfinite(AswMin))) {
    c.text = "No links to choose: the pile diameter or the links asked are "
             "not numbers.";
    return c;
  }
  // 9.5.3(1): the least diameter; 9.5.3(3): the largest pitch.
  const double least = std::max(6.0, barDiameter / 4.0);
  c.maxPitch = std::min({20.0 * barDiameter, D * 10.0, 400.0});
  c.required = std::max({Asw, AswMin, 0.0});
  const char* asked = AswMin > Asw ? " (Asw,min)" : " (Asw/s)";
  const int allowed = static_cast<int>(c.maxPitch / kLinkPitchStep) *
                      kLinkPitchStep;  // at most 400
  // cm2/cm of links of d mm at s mm.
  const auto areaOf = [](int d, int s) {
    return kLinkLegs * (kPi * (d * d) / 400.0) / (s / 10.0);
  };
  // The largest pitch of whole steps allowed at which links of d mm give
  // the area required; 0 where none does.
  const auto pitchFor = [&](int d) {
    for (int s = allowed; s >= kLinkPitchStep; s -= kLinkPitchStep) {
      if (areaOf(d, s) >= c.required) return s;
    }
    return 0;
  };
  const int floor = std::min(kLinkPitchFloor, allowed);
  for (const int d : kLinkDiameters) {
    if (d < least) continue;
    if (c.leastDiameter == 0) c.leastDiameter = d;
    const int s = pitchFor(d);
    // The largest links are taken at whatever pitch they need.
    if (s > 0 && (s >= floor || d == kLinkDiameters[std::size(kLinkDiameters) - 1])) {
      c.diameter = d;
      c.pitch = s;
      break;
    }
  }
  const std::string need = FormatNumber(c.required, "#0.0000", sep) +
                           " cm²/cm" + asked;
  const std::string most =
      "pitch at most " + FormatSignificant(c.maxPitch, 7, sep) + " mm";
  if (c.diameter == 0) {
    if (c.leastDiameter == 0) {
      c.text = "No links to choose: the bars are larger than four times the "
               "largest link.";
    } else if (allowed < kLinkPitchStep) {
      c.text = "No links to choose: the pitch may be at most " +
               FormatSignificant(c.maxPitch, 7, sep) + " mm, less than " +
               std::to_string(kLinkPitchStep) + " mm.";
    } else {
      c.text = "no links Ø " + std::to_string(c.leastDiameter) + " to " +
               std::to_string(kLinkDiameters[std::size(kLinkDiameters) - 1]) +
               " mm at " + std::to_string(kLinkPitchStep) +
               " mm or more give " + need;
    }
    return c;
  }
  c.area = areaOf(c.diameter, c.pitch);
  c.enough = true;
  c.text = "links Ø " + std::to_string(c.diameter) + " mm at " +
           std::to_string(c.pitch) + " mm: " + std::to_string(kLinkLegs) +
           " · " +
           FormatNumber(kPi * (c.diameter * c.diameter) / 400.0, "#0.0000",
                        sep) +
           " / " + ShortestNumber(c.pitch / 10.0, sep) + " = " +
           FormatNumber(c.area, "#0.0000", sep) + " cm²/cm ≥ " + need + "; " +
           most;
  // Below the cap, within the pile's diameter of its head, the largest
  // pitch is reduced by 0.6 (EN 1992-1-1 9.5.3(4)).
  const double headMost = 0.6 * c.maxPitch;
  int head = static_cast<int>(headMost / kLinkPitchStep) * kLinkPitchStep;
  if (head == 0) head = static_cast<int>(headMost);
  c.headPitch = std::min(head, c.pitch);
  c.text += ", near the head " + std::to_string(c.headPitch) + " mm (≤ " +
            ShortestNumber(0.6, sep) + " · " +
            FormatSignificant(c.maxPitch, 7, sep) + ")";
  if (c.pitch < floor) {
    c.text += "; closer than " + std::to_string(kLinkPitchFloor) + " mm";
  }
  return c;
}

}  // namespace korven
