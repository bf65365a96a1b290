#include "section/section_model.h"

#include <cmath>

namespace korven {

namespace {

// Integrals over 0..a of sin^2 t times 1, cos t, cos^2 t and cos^3 t: a
// strip of the circle at the angle t from the compressed edge has the area
// (D^2/2) sin^2 t dt and lies at the depth ratio (1 - cos t)/2.
struct SegmentIntegrals {
  double I0 = 0.0;
  double I1 = 0.0;
  double I2 = 0.0;
  double I3 = 0.0;
};

SegmentIntegrals Integrals(double a) {
  const double s = std::sin(a);
  const double c = std::cos(a);
  SegmentIntegrals in;
  in.I0 = a / 2.0 - std::sin(2.0 * a) / 4.0;
  in.I1 = s * s * s / 3.0;
  in.I2 = a / 8.0 - std::sin(4.0 * a) / 32.0;
  in.I3 = s / 5.0 - s * s * s / 15.0 - s * c * c * c * c / 5.0;
  return in;
}

// Half-angle at the centre between the compressed edge and the ends of the
// chord with cos t = c. A |c| past 1 (rounding) is read as the extreme chord.
double HalfAngle(double c) {
  if (std::fabs(c) >= 1.0) return c < 0.0 ? kPi : 0.0;
  return kPi / 2.0 - std::atan(c / std::sqrt(1.0 - c * c));
}

}  // namespace

ConcreteForce ConcreteResultant(double eps_c, double kappa, double& xi) {
  ConcreteForce force;
  // No strain state of the domains crushes the edge beyond 3.5 per mille.
  if (eps_c > 3.5001) return force;
  // Uniform strain has no neutral axis; not a state of the domains.
  if (kappa == 0.0) return force;

  xi = eps_c / kappa;
  if (xi <= 0.0) return force;
  // Past the domain-5 pivot: more than 2 per mille at 3/7 of the depth.
  if (xi > 1.0 && eps_c * (xi - 3.0 / 7.0) / xi > 2.0001) return force;

  // Half-angle of the compressed segment.
  double alpha = kPi;
  if (xi <= 1.0) {
    const double numerator = kappa - 2.0 * eps_c;  // cos alpha = 1 - 2 xi
    alpha = numerator == 0.0 ? kPi / 2.0 : HalfAngle(numerator / kappa);
  }
  const bool plateau = eps_c > 2.0;
  // Half-angle of the part at 2 per mille or more, on the plateau.
  double beta = 0.0;
  if (plateau) {
    const double c2 = (kappa - 2.0 * eps_c + 4.0) / kappa;
    beta = c2 == 1.0 ? 0.0 : HalfAngle(c2);
  }

  // On the chord at t the strain is eps_0 + (kappa/2) cos t, so the
  // parabola e - e^2/4 is A0 + A1 cos t + A2 cos^2 t there.
  const double eps_0 = eps_c - kappa / 2.0;
  const double A0 = eps_0 - eps_0 * eps_0 / 4.0;
  const double A1 = kappa * (1.0 - eps_0 / 2.0) / 2.0;
  const double A2 = -kappa * kappa / 16.0;
  const SegmentIntegrals a = Integrals(alpha);
  const SegmentIntegrals b = plateau ? Integrals(beta) : SegmentIntegrals{};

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
