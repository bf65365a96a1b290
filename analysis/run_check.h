#pragma once
// One check of a completed design run, as every front end shows it.

#include <limits>
#include <string>

namespace korven {

// One check of a completed run: what, by which rule, the numbers compared
// and whether the design meets it. Every check compares a demand with a
// capacity and passes when the demand is at most the capacity: a steel
// area required against the area the bars provide, a load against a
// resistance, a ratio against its limit.
enum class CheckStatus {
  Pass,
  Fail,
  Note,  // a condition of a method, not of the design: to be verified
};

// "pass", "fail", "note".
constexpr const char* CheckStatusWord(CheckStatus status) {
  switch (status) {
    case CheckStatus::Pass:
      return "pass";
    case CheckStatus::Fail:
      return "fail";
    case CheckStatus::Note:
      return "note";
  }
  return "";
}

struct CodeCheck {
  std::string what;    // "Minimum longitudinal steel of a bored pile"
  std::string clause;  // "EN 1992-1-1 9.8.5(3), Table 9.6N"
  std::string values;  // "8 Ø 16 mm = 16.08 cm² ≥ 14.14 cm²"
  bool pass = true;    // false only for a failing check (a note passes)
  // The numbers compared, in the units of `values`; NaN where there are
  // none (no bars to measure).
  double demand = std::numeric_limits<double>::quiet_NaN();
  double capacity = std::numeric_limits<double>::quiet_NaN();
  CheckStatus status = CheckStatus::Pass;
  // The program's own rule (the ratio limit, its strut crushing, the
  // axial capacity, ...) rather than a clause of EN 1992-1-1.
  bool program = false;
  std::string condition;  // "ρ = As / Ac ≤ 0.04", the rule in symbols
  std::string remark;     // empty, or what the verdict needs said beside it
};

}  // namespace korven
