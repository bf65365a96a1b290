#include <cmath>
#include <vector>
#include <iterator>

#include "analysis/pile_design.h"

namespace korven {

namespace {

// The steps of the table, finer near the head where the moment and the
// deflection change fastest: to `until` m below the ground every `step` m.
struct TableBand {
  double until;  // m
  double step;   // m
};
constexpr TableBand kShortPile[] = {{6.0, 0.5}};
constexpr TableBand kLongPile[] = {{6.0, 1.0}, {20.0, 2.0}, {1e308, 5.0}};
// A pile no longer than this is listed every half metre throughout.
constexpr double kShortPileLength = 6.0;
// At most this many depths whatever the length (the toe after them).
constexpr int kMostDepths = 60;

}  // namespace

std::vector<double> PileTableDepths(double length) {
  std::vector<double> depths;
  if (!std::isfinite(length) || length <= 0.0) return depths;
  const bool shortPile = length <= kShortPileLength;
  const TableBand* band = shortPile ? kShortPile : kLongPile;
  const TableBand* end =
      shortPile ? std::end(kShortPile) : std::end(kLongPile);
  // Whole multiples of the step, counted, so that no error accumulates.
  double from = 0.0;
  for (; band != end && from < length; ++band) {
    const double step = band->step;
    for (long i = 0;; ++i) {
      const double z = from + static_cast<double>(i) * step;
      if (z >= band->until || z >= length) break;
      // One close above the toe would only repeat it.
      if (length - z < 0.2 * step) break;
      if (static_cast<int>(depths.size()) >= kMostDepths) break;
      depths.push_back(z);
    }
    from = band->until;
  }
  depths.push_back(length);
  return depths;
}

}  // namespace korven
