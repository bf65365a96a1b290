#pragma once
// The stepped search of the section design, shared by the plain-concrete
// search and the three searches of the reinforcement ratio. Internal to the
// section library.

#include <cmath>
#include <optional>

#include "section/section_model.h"

namespace korven {

// How a stepped search ended. Only Tolerance leaves a solution in place.
enum class SearchEnd {
  Tolerance,  // the residual of the current point is within the tolerance
  SigmaZero,  // the moment search met a state whose mean bar stress is 0
  Stalled,    // the step no longer moves the trial point
  TrialCap,   // kMaxTrials trials without meeting the tolerance
  LeftRange,  // a step left the range the caller searches in
  HandOver,   // the force residual lost its conditioning: the moment
              // search takes over from the point before this step
};

// Which evaluation of a stepped search a trial is.
enum class TrialKind {
  Start,  // the start point
  Step,   // a step forward
  Back,   // one step back after a change of sign or past the bound
};

inline void ReportTrial(SectionModel& m, TrialSearch search, double p,
                        double r) {
  if (m.onTrial) m.onTrial(TrialRecord{search, p, r});
}

// p moves by h while successive residuals keep their sign; at a change of
// sign, a residual of exactly 0 or a point past the bound it goes one step
// back and divides the step by 10. Only the residual of the current point
// is tested against the tolerance. `evaluate(p, h, kind, r)` forms the
// state at p (it may rewrite p, as the concrete resultant rewrites xi),
// sets r, and may end the search at once; `beyond(p)` tells a point past
// the bound. `trials` counts the steps across the searches of one design.
//
// A step that the rewrite takes back to the point it started from, with the
// residual keeping its sign, would be repeated unchanged at every later
// trial: the search ends there as it would at the trial cap, and the
// searches after it in the same design find the trials used up.
template <class Evaluate, class Beyond>
SearchEnd SteppedSearch(double p, double h, Evaluate evaluate, Beyond beyond,
                        int& trials) {
  double r = 0.0;
  if (const auto end = evaluate(p, h, TrialKind::Start, r)) return *end;
  double r_prev = r;
  for (;;) {
    if (std::fabs(r) <= kTolerance) return SearchEnd::Tolerance;
    if (++trials > kMaxTrials) return SearchEnd::TrialCap;
    if (p + h == p) return SearchEnd::Stalled;
    const double from = p;
    p += h;
    if (beyond(p)) {
      p -= h;
      // A step back from the bound can round onto the bound itself.
      if (beyond(p)) p = from;
      evaluate(p, h, TrialKind::Back, r);
      r_prev = r;
      h /= 10.0;
      continue;
    }
    if (const auto end = evaluate(p, h, TrialKind::Step, r)) return *end;
    const double product = r_prev * r;
    r_prev = r;
    if (product > 0.0) {
      if (p == from && std::fabs(r) > kTolerance) {
        trials = kMaxTrials + 1;
        return SearchEnd::TrialCap;
      }
      continue;
    }
    p -= h;
    evaluate(p, h, TrialKind::Back, r);
    r_prev = r;
    h /= 10.0;
  }
}

}  // namespace korven
