#pragma once
// Brent's method on a bracket of a continuous function of one parameter,
// shared by the searches that refine a change of sign. Internal to the
// section library.

#include <cfloat>
#include <cmath>

namespace korven {

// A parameter and the value of the function there.
struct RootSample {
  double p = 0.0;
  double r = 0.0;
};

// Refines the bracket a, b (a.r and b.r of opposite signs, or one of them
// 0) of `f` until half the bracket is within 2 DBL_EPSILON |p| + absolute/2
// or `maxSteps` evaluations have been spent, and returns the best sample.
// Brent's method halves the bracket at least every other step where its
// interpolation does not converge, so the steps are bounded by about twice
// the halvings the tolerance needs.
template <class F>
RootSample BrentRoot(F&& f, RootSample a, RootSample b, double absolute,
                     int maxSteps) {
  RootSample c = a;
  double d = b.p - a.p;
  double e = d;
  for (int step = 0; step < maxSteps; ++step) {
    if ((b.r > 0.0) == (c.r > 0.0)) {
      c = a;
      d = b.p - a.p;
      e = d;
    }
    if (std::fabs(c.r) < std::fabs(b.r)) {
      a = b;
      b = c;
      c = a;
    }
    const double tol = 2.0 * DBL_EPSILON * std::fabs(b.p) + 0.5 * absolute;
    const double half = 0.5 * (c.p - b.p);
    if (std::fabs(half) <= tol || b.r == 0.0) return b;
    if (std::fabs(e) >= tol && std::fabs(a.r) > std::fabs(b.r)) {
      // Secant or inverse quadratic interpolation, kept inside the bracket.
      const double sr = b.r / a.r;
      double p;
      double q;
      if (a.p == c.p) {
        p = 2.0 * half * sr;
        q = 1.0 - sr;
      } else {
        const double qa = a.r / c.r;
        const double rb = b.r / c.r;
        p = sr * (2.0 * half * qa * (qa - rb) - (b.p - a.p) * (rb - 1.0));
        q = (qa - 1.0) * (rb - 1.0) * (sr - 1.0);
      }
      if (p > 0.0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2.0 * p < std::fmin(3.0 * half * q - std::fabs(tol * q),
                              std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = half;
        e = d;
      }
    } else {
      d = half;
      e = d;
    }
    a = b;
    b.p += std::fabs(d) > tol ? d : (half > 0.0 ? tol : -tol);
    b.r = f(b.p);
  }
  return b;
}

}  // namespace korven
