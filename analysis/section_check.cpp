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
  b.count = count;
  const std::string need = FormatPattern(As, "#0.00", sep);
  if (count < 1) {
    b.text = "No bars to choose: the number of bars is " +
             std::to_string(count) + ".";
    return b;
  }
  if (!std::isfinite(As)) {
    b.text = "No bars to choose: the steel area is not a number.";
    return b;
  }
  // cm2 of count bars of a diameter in mm: the square of a whole number
  // of mm is exact, and one division brings it to cm2.
  const auto areaOf = [count](int diameter) {
    return count * kPi * (diameter * diameter) / 400.0;
  };
  const std::string n = std::to_string(count);
  for (const int diameter : kBarDiameters) {
    const double area = areaOf(diameter);
    if (area >= As) {
      b.diameter = diameter;
      b.area = area;
      b.enough = true;
      b.text = n + " Ø " + std::to_string(diameter) + " mm = " +
               FormatNumber(area, "#0.00", sep) + " cm² ≥ " + need + " cm²";
      return b;
    }
  }
  const int largest = kBarDiameters[std::size(kBarDiameters) - 1];
  b.area = areaOf(largest);
  b.text = n + " Ø " + std::to_string(largest) + " mm = " +
           FormatNumber(b.area, "#0.00", sep) + " cm² < " + need +
           " cm²: even the largest bars are not enough; use more bars or a "
           "larger pile";
  return b;
}

}  // namespace korven
