#include "section/section_model.h"

#include <cmath>

#include "section/design_code.h"

namespace korven {

namespace {

// An angle at the centre with its sine and cosine.
struct Angle {
  double a = 0.0;
  double sin = 0.0;
  double cos = 1.0;
};

// Integrals over 0..a of sin^2 t times 1, cos t, cos^2 t and cos^3 t: a
// strip of the circle at the angle t from the compressed edge has the area
// (D^2/2) sin^2 t dt and lies at the depth ratio (1 - cos t)/2.
struct SegmentIntegrals {
  double I0 = 0.0;
  double I1 = 0.0;
  double I2 = 0.0;
  double I3 = 0.0;
};

// sin2 and sin4 are sin(2a) and sin(4a).
SegmentIntegrals Integrals(const Angle& t, double sin2, double sin4) {
  const double s = t.sin;
  const double c = t.cos;
  SegmentIntegrals in;
  in.I0 = t.a / 2.0 - sin2 / 4.0;
  in.I1 = s * s * s / 3.0;
  in.I2 = t.a / 8.0 - sin4 / 32.0;
  in.I3 = s / 5.0 - s * s * s / 15.0 - s * c * c * c * c / 5.0;
  return in;
}

// The double angles from the sine and cosine of the angle itself.
SegmentIntegrals Integrals(const Angle& t) {
  const double sin2 = 2.0 * t.sin * t.cos;
  const double cos2 = (t.cos - t.sin) * (t.cos + t.sin);
  return Integrals(t, sin2, 2.0 * sin2 * cos2);
}

// The segments of the fixed angles (the whole circle, a half) evaluated
// once, with the library's sines.
SegmentIntegrals FixedIntegrals(double a) {
  return Integrals(Angle{a, std::sin(a), std::cos(a)}, std::sin(2.0 * a),
                   std::sin(4.0 * a));
}
const SegmentIntegrals kWholeCircle = FixedIntegrals(kPi);
const SegmentIntegrals kHalfCircle = FixedIntegrals(kPi / 2.0);

// The angles are measured with the rounded pi, so the half-angle of a chord
// is kPi/2 - asin(c), a little more than the true one: its sine and cosine
// follow from those of asin(c) (c and sqrt(1 - c^2)) by the difference
// formulas with the sine and cosine of kPi/2.
const double kSinHalfPi = std::sin(kPi / 2.0);
const double kCosHalfPi = std::cos(kPi / 2.0);

// Half-angle at the centre between the compressed edge and the ends of the
// chord with cos t = c, for |c| < 1.
Angle HalfAngle(double c) {
  const double root = std::sqrt(1.0 - c * c);
  Angle t;
  t.a = kPi / 2.0 - std::atan(c / root);
  t.sin = kSinHalfPi * root - kCosHalfPi * c;
  t.cos = kCosHalfPi * root + kSinHalfPi * c;
  return t;
}

// The segment cut off by the chord with cos t = c; a |c| past 1 (rounding)
// is read as the extreme chord.
inline SegmentIntegrals SegmentOf(double c) {
  if (c <= -1.0) return kWholeCircle;
  if (c >= 1.0) return SegmentIntegrals{};
  return Integrals(HalfAngle(c));
}

}  // namespace

ConcreteForce ConcreteResultant(double eps_c, double kappa, double& xi) {
  ConcreteForce force;
  // No strain state of the domains crushes the edge beyond 3.5 per mille.
  if (eps_c > kEpsCu + kTolerance) return force;
  // Uniform strain has no neutral axis; not a state of the domains.
  if (kappa == 0.0) return force;

  xi = eps_c / kappa;
  if (xi <= 0.0) return force;
  // Past the domain-5 pivot: more than 2 per mille at 3/7 of the depth.
  if (xi > 1.0 &&
      eps_c * (xi - kPivotDepthNum / kPivotDepthDen) / xi > kEpsC2 + kTolerance) {
    return force;
  }

  // The compressed segment: the whole circle past the far edge, else the
  // segment of the chord at cos alpha = 1 - 2 xi.
  SegmentIntegrals a = kWholeCircle;
  if (xi <= 1.0) {
    const double numerator = kappa - 2.0 * eps_c;
    a = numerator == 0.0 ? kHalfCircle : SegmentOf(numerator / kappa);
  }
  // The part at 2 per mille or more, on the plateau.
  const bool plateau = eps_c > 2.0;
  SegmentIntegrals b;
  if (plateau) b = SegmentOf((kappa - 2.0 * eps_c + 4.0) / kappa);

  // On the chord at t the strain is eps_0 + (kappa/2) cos t, so the
  // parabola e - e^2/4 is A0 + A1 cos t + A2 cos^2 t there.
  const double eps_0 = eps_c - kappa / 2.0;
  const double A0 = eps_0 - eps_0 * eps_0 / 4.0;
  const double A1 = kappa * (1.0 - eps_0 / 2.0) / 2.0;
  const double A2 = -kappa * kappa / 16.0;

  if (!plateau) {
    force.nu_c = 2.0 / kPi * (A0 * a.I0 + A1 * a.I1 + A2 * a.I2);
  } else {
    // Plateau over 0..beta, parabola over beta..alpha.
    force.nu_c = 2.0 / kPi *
                 (b.I0 + A0 * (a.I0 - b.I0) + A1 * (a.I1 - b.I1) +
                  A2 * (a.I2 - b.I2));
  }

  // Moment about the compressed edge: lever (1 - cos t)/2.
  if (force.nu_c == 0.0) {
    force.mu_c = 0.0;
  } else if (xi > 50.0 || std::fabs(1.0 - force.nu_c) <= kTolerance) {
    // Nearly uniform compression: the resultant sits at the centre.
    force.mu_c = force.nu_c / 2.0;
  } else if (!plateau) {
    force.mu_c = 1.0 / kPi *
                 (A0 * (a.I0 - a.I1) + A1 * (a.I1 - a.I2) + A2 * (a.I2 - a.I3));
  } else {
    force.mu_c = 1.0 / kPi *
                 ((b.I0 - b.I1) + A0 * ((a.I0 - b.I0) - (a.I1 - b.I1)) +
                  A1 * ((a.I1 - b.I1) - (a.I2 - b.I2)) +
                  A2 * ((a.I2 - b.I2) - (a.I3 - b.I3)));
  }
  return force;
}

}  // namespace korven
