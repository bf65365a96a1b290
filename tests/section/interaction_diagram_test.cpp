// The N-M interaction boundary against the section design (every designed
// ratio puts its load on the boundary), against an independent fibre
// integration of the circle, and against an external check of a 21-bar pile.

#include "section/interaction_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "support/reference_section.h"

namespace korven {
namespace {

using testing::DesignRatio;
using testing::FinalUnbalance;
using testing::ReferenceSection;

double ConcreteArea(const SectionModel& m) { return kPi * m.D * m.D / 4.0; }
// kN and kN.cm of one reduced unit.
double ForceUnit(const SectionModel& m) { return ConcreteArea(m) * m.fcd; }
double MomentUnit(const SectionModel& m) { return ForceUnit(m) * m.D; }

// The boundary point of a strain state the design ended on: its own
// equilibrium with the designed ratio, on the section as it is (mirrored
// back for a negative moment).
struct Reduced {
  double nu, mu;
};
Reduced FinalState(SectionModel& m, double mu, const RatioResult& r) {
  if (mu < 0.0) MirrorSection(m);
  StateFromXi(m, r.xi);
  SectionResponse(m);
  Reduced p;
  p.nu = m.nu_c + r.rho * m.sigma_m_raw / m.fcd;
  p.mu = 0.5 * p.nu - m.mu_c - r.rho * m.sigma_my / m.fcd;
  if (mu < 0.0) {
    MirrorSection(m);
    p.mu = -p.mu;
  }
  return p;
}

// Every ratio a search finds puts its load on the boundary of the section
// with that ratio: exactly for the search's own final strain state, within
// the search's tolerance for the load itself. Sections of 1, 7, 8 and 21
// bars (odd ones are not symmetric), three steel strain limits, loads of
// both signs of moment from tension to heavy compression.
TEST(InteractionDiagram, EveryDesignedRatioPutsItsLoadOnTheBoundary) {
  std::mt19937_64 gen(20240917);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long checked = 0;
  long scanned = 0;
  long steppedOff = 0;  // stepped designs more than kTolerance off
  long belowMinimum = 0;
  double worstState = 0.0;       // |MRd - mu| at the final state
  double worstStateU = 0.0;      // |u - 1| at the final state
  double worstStepped = 0.0;     // |MRd - mu| at the load, stepped searches
  double worstSteppedU = 0.0;    // |u - 1| at the load, stepped searches
  double worstScan = 0.0;        // |MRd - mu| at the load, the scan
  double worstScanU = 0.0;       // |u - 1| at the load, the scan
  double worstMinimumU = 0.0;    // largest u with the minimum steel
  long maxStates = 0;
  long states = 0;
  for (const double Sb : {1.0, 7.0, 8.0, 21.0}) {
    for (const double epsUd : {1.0, 0.25, 2.0}) {
      for (int i = 0; i < 250; ++i) {
        SectionModel m = ReferenceSection(Sb, epsUd, 60.0, 3.0 + 7.0 * unit(gen));
        const double nu = -1.0 + 3.5 * unit(gen);
        const double mu = -0.5 + unit(gen);
        const RatioResult r = DesignRatio(m, nu, mu);
        if (r.status != RatioStatus::Found || !HasStrainState(r.basis) || r.rho == 0.0) continue;
        SCOPED_TRACE(::testing::Message() << "Sb " << Sb << " eps_ud " << epsUd
                                          << " nu " << nu << " mu " << mu
                                          << " rho " << r.rho);
        ++checked;
        const double F = ForceUnit(m);
        const double FD = MomentUnit(m);

        const Reduced s = FinalState(m, mu, r);
        const std::optional<double> Ms = MomentResistance(m, r.rho, s.nu * F, s.mu);
        ASSERT_TRUE(Ms.has_value());
        worstState = std::max(worstState, std::fabs(*Ms / FD - s.mu));
        worstStateU = std::max(
            worstStateU, std::fabs(Utilisation(m, r.rho, s.nu * F, s.mu * FD) - 1.0));

        const std::optional<double> M = MomentResistance(m, r.rho, nu * F, mu);
        ASSERT_TRUE(M.has_value());
        const double gap = std::fabs(*M / FD - mu);
        const long before = m.evaluations;
        const double u = Utilisation(m, r.rho, nu * F, mu * FD);
        const long used = m.evaluations - before;
        maxStates = std::max(maxStates, used);
        states += used;
        if (r.basis == RatioBasis::Scan) {
          // The scan solves both equations to the precision of the numbers.
          ++scanned;
          EXPECT_LE(gap, 1e-6);
          EXPECT_NEAR(u, 1.0, 1e-4);
          worstScan = std::max(worstScan, gap);
          worstScanU = std::max(worstScanU, std::fabs(u - 1.0));
        } else {
          // The stepped searches stop on a moment residual of kTolerance and
          // accept a state whose unbalance is up to kEquilibriumTolerance.
          EXPECT_LE(gap, std::max(kTolerance, FinalUnbalance(m, mu, r)));
          worstStepped = std::max(worstStepped, gap);
          if (gap > kTolerance) ++steppedOff;
          worstSteppedU = std::max(worstSteppedU, std::fabs(u - 1.0));
        }
        // Along the ray the load is inside exactly where it is below MRd.
        if (gap > 1e-7) {
          EXPECT_EQ(u < 1.0, std::fabs(mu) < std::fabs(*M / FD));
        }

        // Less steel than the minimum: the section gets the minimum, and the
        // load lies inside its boundary.
        const ReinforcementResult areas = ReinforcementAreas(
            r.rho, ConcreteArea(m), m.D, nu * F, m.fcd, m.fyd, 0.0, 1.0);
        if (areas.AsMin > r.rho * ConcreteArea(m)) {
          ++belowMinimum;
          const double uMin = Utilisation(m, areas.rhoShown, nu * F, mu * FD);
          EXPECT_LT(uMin, u);
          // Inside, unless the minimum adds less steel than the search's
          // tolerance leaves the load off the boundary.
          if (areas.rhoShown > 1.05 * r.rho) {
            EXPECT_LT(uMin, 1.0);
          }
          worstMinimumU = std::max(worstMinimumU, uMin);
        }
      }
    }
  }
  // The boundary passes through the states the design ends on.
  EXPECT_LE(worstState, 1e-7);
  EXPECT_LE(worstStateU, 1e-6);
  EXPECT_GT(checked, 2000);
  EXPECT_GT(scanned, 100);
  EXPECT_GT(belowMinimum, 20);
  // A Utilisation is one search along one side (sometimes a look at the
  // other side's ends), not a walk round the domain.
  EXPECT_LE(maxStates, 40);
  std::printf(
      "%ld designs (%ld by the scan, %ld below the minimum steel): final state "
      "|MRd - mu| %.1e, |u - 1| %.1e; load, stepped searches |MRd - mu| %.1e, "
      "|u - 1| %.1e (%ld more than 1e-4 off); load, scan |MRd - mu| %.1e, |u - 1| %.1e; minimum steel "
      "u <= %.4f; strain states per Utilisation %.1f mean, %ld most\n",
      checked, scanned, belowMinimum, worstState, worstStateU, worstStepped,
      worstSteppedU, steppedOff, worstScan, worstScanU, worstMinimumU,
      static_cast<double>(states) / static_cast<double>(checked), maxStates);
}

// Just off mid-depth the mean bar stress of a symmetric layout counts as
// zero for the design's lever, but the bars still carry a force: the
// boundary takes it, and passes through these states like any other.
TEST(InteractionDiagram, StatesWhoseSteelForceCountsAsZeroLieOnTheBoundary) {
  SectionModel m = ReferenceSection(8);
  const double rho = 0.03;
  for (const double offset : {-3e-7, 1e-7, 4e-7}) {
    SCOPED_TRACE(::testing::Message() << "xi = 0.5 + " << offset);
    RatioResult state;
    state.xi = 0.5 + offset;
    state.rho = rho;
    StateFromXi(m, state.xi);
    SectionResponse(m);
    ASSERT_EQ(m.sigma_m, 0.0);
    ASSERT_NE(m.sigma_m_raw, 0.0);
    const Reduced s = FinalState(m, 1.0, state);
    const double M = *MomentResistance(m, rho, s.nu * ForceUnit(m), 1.0);
    EXPECT_NEAR(M / MomentUnit(m), s.mu, 1e-8);
  }
}

// ---- an independent fibre integration ----------------------------------

// The circle cut into horizontal strips, the bars as points on the bar
// circle (Sb equal bars from the far side round; with an odd count the lone
// bar lies on the far side), parabola-rectangle concrete, elastic-perfectly
// plastic steel. Depths y in cm from the compressed edge.
struct FibreSection {
  double D, cover, Sb, fcd, fyd, Es, epsUd, As;
  bool loneBarCompressed = false;  // the section seen from the other edge

  double Concrete(double eps) const {
    if (eps <= 0.0) return 0.0;
    if (eps >= 2.0) return fcd;
    return fcd * (eps - eps * eps / 4.0);
  }
  double Steel(double eps) const {
    return std::clamp(Es * eps / 1000.0, -fyd, fyd);
  }
  // The ultimate strain line with the neutral axis at depth x: the largest
  // multiple of (x - y) that keeps the edge at 3.5 per mille, 3/7 of the
  // depth at 2 per mille and the bar circle's far point at -10 eps_ud.
  double Scale(double x) const {
    double lambda = 1e300;
    if (x > 0.0) lambda = std::min(lambda, 3.5 / x);
    if (x > 3.0 * D / 7.0) lambda = std::min(lambda, 2.0 / (x - 3.0 * D / 7.0));
    const double d = D - cover;
    if (x < d) lambda = std::min(lambda, 10.0 * epsUd / (d - x));
    return lambda;
  }
  // N (kN) and M (kN.cm about the centre) of the ultimate state at x.
  void Resultant(double x, double& N, double& M) const {
    constexpr int kStrips = 20000;
    const double lambda = Scale(x);
    const double h = D / kStrips;
    N = 0.0;
    M = 0.0;
    for (int k = 0; k < kStrips; ++k) {
      const double y = (k + 0.5) * h;
      const double width = 2.0 * std::sqrt(y * (D - y));
      const double f = Concrete(lambda * (x - y)) * width * h;
      N += f;
      M += f * (D / 2.0 - y);
    }
    const double r = D / 2.0 - cover;
    const double pi = std::acos(-1.0);
    const int n = static_cast<int>(Sb);
    for (int j = 0; j < n; ++j) {
      const double angle = (loneBarCompressed ? 0.0 : pi) + 2.0 * pi * j / n;
      const double y = D / 2.0 - r * std::cos(angle);
      const double f = Steel(lambda * (x - y)) * As / n;
      N += f;
      M += f * (D / 2.0 - y);
    }
  }
  // MRd at N by bisection on the neutral axis (N grows with x).
  double MomentAt(double N) const {
    double lo = -50.0 * D;
    double hi = 50.0 * D;
    double Nx = 0.0;
    double Mx = 0.0;
    for (int i = 0; i < 100; ++i) {
      const double x = 0.5 * (lo + hi);
      Resultant(x, Nx, Mx);
      (Nx < N ? lo : hi) = x;
    }
    return Mx;
  }
};

TEST(InteractionDiagram, BoundaryAgreesWithAFibreIntegration) {
  // The program's C12/15 and 400 MPa steel, and other concrete classes and
  // steel grades: fcd = alpha_cc fck / gamma_c, fyd = fyk / gamma_s.
  struct Case {
    double Sb, D, cover, epsUd, rho;
    double fcd = 12.0 / 1.4 / 10.0;  // kN/cm2
    double fyk = 400.0;              // MPa
  };
  const Case cases[] = {
      {8, 60, 5, 1.0, 0.02},
      {21, 80, 7, 0.5, 0.012},
      {7, 45, 4, 2.0, 0.035},
      {12, 70, 6, 1.0, 0.02, 0.85 * 30.0 / 1.5 / 10.0, 500.0},  // C30/37
      {9, 55, 5, 2.0, 0.035, 50.0 / 1.5 / 10.0, 450.0},          // C50/60
  };
  double worst = 0.0;
  for (const Case& c : cases) {
    SectionModel m = ReferenceSection(c.Sb, c.epsUd, c.D, c.cover);
    m.fcd = c.fcd;
    SetSteelDesignValues(m, c.fyk, 1.15, 20000.0);
    MidDepthConcreteForce(m);
    const double Ac = ConcreteArea(m);
    FibreSection fibres{c.D, c.cover, c.Sb, m.fcd, m.fyd, m.Es, c.epsUd, c.rho * Ac};
    const double F = ForceUnit(m);
    for (const double nu : {-0.3, 0.0, 0.3, 0.6, 1.0, 1.4}) {
      for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(::testing::Message() << "Sb " << c.Sb << " nu " << nu
                                          << " sign " << sign);
        fibres.loneBarCompressed = sign < 0.0;
        const std::optional<double> M = MomentResistance(m, c.rho, nu * F, sign);
        ASSERT_TRUE(M.has_value());
        const double expected = sign * fibres.MomentAt(nu * F);
        EXPECT_NEAR(*M, expected, 0.005 * std::fabs(expected));
        worst = std::max(worst, std::fabs(*M / expected - 1.0));
      }
    }
  }
  std::printf("largest relative difference from the fibre integration: %.1e\n", worst);
}

// A pile of another concrete and steel: fcd = 0.85*30/1.5 = 17 MPa,
// fyd = 500/1.15 MPa, Es = 200 GPa, eps_ud = 1 %; D = 50 cm, 21 bars at
// 5 cm from the face to their centres, NEd = 1570 kN, MEd = 392 kNm. An
// independent fibre integration, with the lone bar on the tension side,
// gives MRd(NEd) = 392.0 kNm for As = 47.27 cm2 and 364.4 kNm for
// As = 41.55 cm2. (With the lone bar on the compressed side the same
// section resists 390.9 and 363.3 kNm, 0.3 % less: the tolerance below
// tells the two apart.)
TEST(InteractionDiagram, ExternalCheckOfATwentyOneBarPile) {
  SectionModel m;
  m.D = 50.0;
  m.fcd = 1.7;
  SetSteelDesignValues(m, 500.0, 1.15, 20000.0);
  m.eps_ud = 1.0;
  LayOutBars(m, 21, 5.0 / 50.0);
  MidDepthConcreteForce(m);
  const double Ac = ConcreteArea(m);
  const double NEd = 1570.0;
  const double MEd = 39200.0;
  constexpr double kAgreement = 0.001;

  const RatioResult r = DesignRatio(m, NEd / ForceUnit(m), MEd / MomentUnit(m));
  ASSERT_EQ(r.status, RatioStatus::Found);
  EXPECT_NEAR(r.rho * Ac, 47.27, kAgreement * 47.27);

  const struct {
    double As, MRd;
  } checks[] = {{47.27, 39200.0}, {41.55, 36440.0}};
  for (const auto& c : checks) {
    const std::optional<double> M = MomentResistance(m, c.As / Ac, NEd, 1.0);
    ASSERT_TRUE(M.has_value());
    EXPECT_NEAR(*M, c.MRd, kAgreement * c.MRd) << "As " << c.As;
  }
  EXPECT_NEAR(Utilisation(m, r.rho, NEd, MEd), 1.0, 1e-4);
}

// ---- the polygon, the rays, bad input ----------------------------------

TEST(InteractionDiagram, PolygonIsClosedSpreadAndOnTheBoundary) {
  const struct {
    double Sb, rho;
    int minPoints;
  } cases[] = {{8, 0.02, 240}, {21, 0.01, 240}, {1, 0.015, 100}, {12, 0.0, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Sb " << c.Sb << " rho " << c.rho);
    SectionModel m = ReferenceSection(c.Sb);
    const std::vector<NMPoint> p = InteractionBoundary(m, c.rho, c.minPoints);
    ASSERT_GE(p.size(), static_cast<std::size_t>(c.minPoints) + 1);
    EXPECT_EQ(p.front().N, p.back().N);
    EXPECT_EQ(p.front().M, p.back().M);

    // The axial ends: every bar yielding in tension, and uniform 2 per mille.
    const double F = ForceUnit(m);
    double Nmin = p.front().N;
    double Nmax = p.front().N;
    for (const NMPoint& q : p) {
      Nmin = std::min(Nmin, q.N);
      Nmax = std::max(Nmax, q.N);
    }
    EXPECT_NEAR(Nmin, -c.rho * m.fyd * ConcreteArea(m), 1e-9 * F);
    EXPECT_NEAR(Nmax, F + c.rho * m.sigma_s2 * ConcreteArea(m), 1e-9 * F);

    // Neighbours spread along the curve: no chord much longer than the
    // others (in the extents of the domain), no repeated point.
    double Mmax = 0.0;
    for (const NMPoint& q : p) Mmax = std::max(Mmax, std::fabs(q.M));
    double longest = 0.0;
    double total = 0.0;
    for (std::size_t k = 1; k < p.size(); ++k) {
      const double chord = std::hypot((p[k].N - p[k - 1].N) / (Nmax - Nmin),
                                      (p[k].M - p[k - 1].M) / (2.0 * Mmax));
      EXPECT_GT(chord, 0.0) << k;
      longest = std::max(longest, chord);
      total += chord;
    }
    EXPECT_LT(longest, 2.5 * total / static_cast<double>(p.size() - 1));

    // Every point lies on the boundary the rays find; where the boundary
    // runs along the ray (a lone bar yielding in tension with almost no
    // concrete: a stretch pointing at the origin) the ray leaves the domain
    // at the far end of the stretch.
    for (std::size_t k = 0; k + 1 < p.size(); k += 3) {
      const double n = p[k].N / F;
      const double mu = p[k].M / (F * m.D);
      if (std::hypot(n, mu) < 1e-3) continue;
      const double u = Utilisation(m, c.rho, p[k].N, p[k].M);
      EXPECT_LE(u, 1.0 + 1e-6) << p[k].N << " " << p[k].M;
      const double dn = (p[k + 1].N - p[k].N) / F;
      const double dmu = (p[k + 1].M - p[k].M) / (F * m.D);
      if (std::fabs(n * dmu - mu * dn) > 0.05 * std::hypot(n, mu) * std::hypot(dn, dmu)) {
        EXPECT_NEAR(u, 1.0, 1e-6) << p[k].N << " " << p[k].M;
      }
    }
  }
}

TEST(InteractionDiagram, EvenLayoutIsSymmetricOddLayoutIsNot) {
  for (const double Sb : {8.0, 21.0}) {
    SectionModel m = ReferenceSection(Sb);
    const double F = ForceUnit(m);
    for (const double nu : {-0.2, 0.4, 1.2}) {
      const double up = *MomentResistance(m, 0.02, nu * F, 1.0);
      const double down = *MomentResistance(m, 0.02, nu * F, -1.0);
      EXPECT_GT(up, 0.0);
      EXPECT_LT(down, 0.0);
      if (Sb == 8.0) {
        EXPECT_NEAR(up, -down, 1e-9 * up);
      } else {
        // The lone bar on the tension side of a positive moment works on
        // the longer lever.
        EXPECT_GT(up + down, 1e-4 * up) << nu;
      }
    }
  }
}

TEST(InteractionDiagram, UtilisationScalesAlongTheRay) {
  const struct {
    double Sb, rho, N, M;
  } loads[] = {
      {8, 0.02, 1500, 20000},  {8, 0.02, -800, -9000}, {21, 0.01, 2500, -15000},
      {1, 0.015, 600, -4000},  {1, 0.015, -300, 6000}, {8, 0.02, 3000, 0},
      {8, 0.02, -500, 0},      {1, 0.015, 2000, 0},    {12, 0.0, 900, 3000},
  };
  for (const auto& l : loads) {
    SCOPED_TRACE(::testing::Message() << "Sb " << l.Sb << " N " << l.N << " M " << l.M);
    SectionModel m = ReferenceSection(l.Sb);
    const double u = Utilisation(m, l.rho, l.N, l.M);
    ASSERT_TRUE(std::isfinite(u));
    EXPECT_GT(u, 0.0);
    EXPECT_NEAR(Utilisation(m, l.rho, 2.5 * l.N, 2.5 * l.M), 2.5 * u, 1e-8 * u);
    // The boundary point of the ray: utilisation 1.
    EXPECT_NEAR(Utilisation(m, l.rho, l.N / u, l.M / u), 1.0, 1e-8);
  }
}

TEST(InteractionDiagram, PureAxialLoadsAndTheirLimits) {
  SectionModel m = ReferenceSection(8);
  const double Ac = ConcreteArea(m);
  const double rho = 0.02;
  const double tension = -rho * m.fyd * Ac;
  const double compression = ForceUnit(m) + rho * m.sigma_s2 * Ac;
  EXPECT_NEAR(Utilisation(m, rho, 0.5 * compression, 0.0), 0.5, 1e-12);
  EXPECT_NEAR(Utilisation(m, rho, 0.25 * tension, 0.0), 0.25, 1e-12);
  EXPECT_EQ(Utilisation(m, rho, 0.0, 0.0), 0.0);
  // The bar depths of the rounded pi leave the steel a lever of < 1e-7 D.
  EXPECT_NEAR(*MomentResistance(m, rho, tension, 1.0), 0.0, 1e-7 * MomentUnit(m));
  EXPECT_NEAR(*MomentResistance(m, rho, compression, -1.0), 0.0, 1e-7 * MomentUnit(m));
  EXPECT_FALSE(MomentResistance(m, rho, 1.001 * compression, 1.0).has_value());
  EXPECT_FALSE(MomentResistance(m, rho, 1.001 * tension, -1.0).has_value());

  // Plain concrete carries no tension: no resistance along a ray into it,
  // nor along one steeper than the edge resultant's.
  EXPECT_EQ(Utilisation(m, 0.0, -100.0, 500.0), HUGE_VAL);
  EXPECT_EQ(Utilisation(m, 0.0, 100.0, 100.0 * m.D), HUGE_VAL);
  EXPECT_FALSE(MomentResistance(m, 0.0, -1.0, 1.0).has_value());
}

TEST(InteractionDiagram, BadInputGivesNoFigureAndLeavesTheModel) {
  SectionModel m = ReferenceSection(21);
  m.nu = 0.7;
  m.mu = -0.2;
  StateFromXi(m, 0.4);
  SectionResponse(m);
  const SectionModel before = m;
  const auto unchanged = [&] {
    for (int k = 0; k < m.levelCount; ++k) {
      EXPECT_EQ(m.levels[k].depthRatio, before.levels[k].depthRatio);
      EXPECT_EQ(m.levels[k].eps, before.levels[k].eps);
    }
    EXPECT_EQ(m.nu, before.nu);
    EXPECT_EQ(m.mu, before.mu);
    EXPECT_EQ(m.xi, before.xi);
    EXPECT_EQ(m.nu_c, before.nu_c);
    EXPECT_EQ(m.sigma_my, before.sigma_my);
  };
  InteractionBoundary(m, 0.02);
  MomentResistance(m, 0.02, 500.0, -1.0);
  Utilisation(m, 0.02, 500.0, -9000.0);
  unchanged();

  const double nan = std::nan("");
  for (const double rho : {-0.01, nan, HUGE_VAL}) {
    EXPECT_TRUE(InteractionBoundary(m, rho).empty());
    EXPECT_FALSE(MomentResistance(m, rho, 100.0, 1.0).has_value());
    EXPECT_TRUE(std::isnan(Utilisation(m, rho, 100.0, 100.0)));
  }
  EXPECT_FALSE(MomentResistance(m, 0.02, nan, 1.0).has_value());
  EXPECT_FALSE(MomentResistance(m, 0.02, 100.0, nan).has_value());
  EXPECT_TRUE(std::isnan(Utilisation(m, 0.02, HUGE_VAL, 1.0)));
  EXPECT_TRUE(std::isnan(Utilisation(m, 0.02, 1.0, nan)));
  unchanged();

  SectionModel empty;  // no design values, no bars
  EXPECT_TRUE(InteractionBoundary(empty, 0.02).empty());
  EXPECT_FALSE(MomentResistance(empty, 0.02, 100.0, 1.0).has_value());
  EXPECT_TRUE(std::isnan(Utilisation(empty, 0.02, 100.0, 100.0)));
  // Far more points than a drawing needs are not computed.
  EXPECT_LE(InteractionBoundary(m, 0.02, 1 << 30).size(), 100001u);
}

}  // namespace
}  // namespace korven
