/*
 * Checks the load cases' names for clashes and finds, for each result, the index of the case that
 * governs it. RepeatedCaseName puts the names into one set in order, so the first insert that
 * fails names the clash. EnvelopeOf runs one scan for each result, and expects at least one case.
 */
#include "analysis/load_cases.h"

#include <cmath>
#include <unordered_set>
#include <utility>

namespace korven {

std::string ReversedName(const std::string& name) {
  return name + " reversed";
}

std::optional<RepeatedName> RepeatedCaseName(
    const std::vector<std::string>& names, bool eitherDirection) {
  std::unordered_set<std::string> taken;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (!taken.insert(names[k]).second) return RepeatedName{k, names[k]};
    if (eitherDirection) {
      std::string reversed = ReversedName(names[k]);
      // The reversed name counts as taken too, so names {"W2", "W2 reversed"} fail at index 1.
      if (!taken.insert(reversed).second) {
        return RepeatedName{k, std::move(reversed)};
      }
    }
  }
  return std::nullopt;
}

Envelope EnvelopeOf(const std::vector<CaseDesign>& cases) {
  Envelope e;
  // The first of equal ones governs: a later case must exceed it.
  const auto largest = [&cases](std::size_t& at, auto value) {
    at = 0;
    for (std::size_t i = 1; i < cases.size(); ++i) {
      if (value(cases[i]) > value(cases[at])) at = i;
    }
  };
  largest(e.steel, [](const CaseDesign& c) { return c.section.areas.As; });
  largest(e.stirrups,
          [](const CaseDesign& c) { return c.section.areas.AswPerS; });
  largest(e.moment,
          [](const CaseDesign& c) { return std::fabs(c.designMoment); });
  largest(e.deflection,
          [](const CaseDesign& c) { return std::fabs(c.topDeflection); });
  largest(e.shear, [](const CaseDesign& c) { return std::fabs(c.section.areas.Hd); });
  largest(e.compression, [](const CaseDesign& c) { return c.P; });
  // Negating P makes the most negative P the largest, so P of 50 and -20 picks -20.
  largest(e.tension, [](const CaseDesign& c) { return -c.P; });
  return e;
}

}  // namespace korven
