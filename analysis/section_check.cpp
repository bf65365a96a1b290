#include "analysis/section_check.h"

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

}  // namespace korven
