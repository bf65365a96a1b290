// The moment-curvature relation of the circular section against hand
// formulas of the linear section (uncracked stiffness, cracking moment),
// against an independent integration of the stresses over a 2D grid of the
// circle, against the ULS resistance of the same section, and on bad input.

#include "section/moment_curvature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "section/interaction_diagram.h"
#include "section/section_model.h"

namespace korven {
namespace {

constexpr double kTruePi = 3.14159265358979323846;

SectionMaterials Pile(double D, double cover, double Sb, double As,
                      double fck = 30.0, double fyk = 500.0) {
  SectionMaterials s;
  s.D = D;
  s.cover = cover;
  s.Sb = Sb;
  s.As = As;
  s.fck = fck;
  s.fyk = fyk;
  return s;
}

// The linear section by hand, kN and m: the initial modulus of EC2 eq. 3.14
// Ec = 1.05 Ecm, Ecm = 22 (fcm/10)^0.3 GPa; bars evenly spaced on the circle
// of radius r = D/2 - d' (3 bars or more): sum As_i y_i^2 = As r^2 / 2.
struct Linear {
  double Ec, Ic, Ac, sumAsY2, fctm;
};
Linear HandSection(const SectionMaterials& s) {
  Linear l;
  const double fcm = s.fck + 8.0;
  l.Ec = 1.05 * 22.0e6 * std::pow(fcm / 10.0, 0.3);  // kPa
  const double D = s.D / 100.0;
  const double r = D / 2.0 - s.cover / 100.0;
  l.Ic = kTruePi * std::pow(D, 4) / 64.0;
  l.Ac = kTruePi * D * D / 4.0;
  l.sumAsY2 = s.As * 1e-4 * r * r / 2.0;
  l.fctm = 300.0 * std::pow(s.fck, 2.0 / 3.0);  // kPa
  return l;
}

// (1) At a small curvature with N = 0 the section is linear and uncracked:
// M / kappa = Ec Ic + (Es - Ec) sum As y^2. D 60, d' 5, 8 bars, As 30, C30:
// Ecm = 22 * 3.8^0.3 = 32.837 GPa, Ec = 34.479 GPa, Ic = pi 0.6^4/64 =
// 6.3617e-3 m4, sum As y^2 = 30e-4 * 0.25^2 / 2 = 9.375e-5 m4:
// EI = 34.479e6 * 6.3617e-3 + (200e6 - 34.479e6) * 9.375e-5
//    = 219 345 + 15 518 = 234 863 kN.m2.
TEST(MomentCurvature, UncrackedStiffnessIsTheTransformedSection) {
  {
    const MomentCurvature c = ComputeMomentCurvature(Pile(60, 5, 8, 30), 0.0);
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_NEAR(c.EIuncracked, 234863.0, 0.001 * 234863.0);
  }
  struct Case {
    double D, cover, Sb, As, fck;
  };
  for (const Case& k : {Case{60, 5, 8, 30, 30}, Case{100, 7.5, 16, 80, 25},
                        Case{40, 4, 6, 8, 40}, Case{120, 10, 24, 226, 60}}) {
    const SectionMaterials s = Pile(k.D, k.cover, k.Sb, k.As, k.fck);
    SCOPED_TRACE(::testing::Message() << "D " << k.D << " Sb " << k.Sb);
    const Linear l = HandSection(s);
    const double hand = l.Ec * l.Ic + (200.0e6 - l.Ec) * l.sumAsY2;
    const MomentCurvature c = ComputeMomentCurvature(s, 0.0);
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_NEAR(c.EIuncracked, hand, 0.001 * hand);
    // The first point after 0 lies on the uncracked branch (half the
    // cracking curvature): its secant is the linear section's.
    ASSERT_GE(c.kappa.size(), 3u);
    EXPECT_EQ(c.kappa[0], 0.0);
    EXPECT_NEAR(c.M[1] / c.kappa[1], hand, 0.005 * hand);
    EXPECT_NEAR(c.EIgross, l.Ec / 1.05 * l.Ic, 1e-6 * l.Ec * l.Ic);
  }
}

// (2) The cracking moment of the linear section, the extreme fibre at
// fctm: Mcr = (fctm + N / A_tr) I_tr / (D/2), n = Es / Ec,
// A_tr = Ac + (n - 1) As, I_tr = Ic + (n - 1) sum As y^2. For the section of
// (1) with N = 0: I_tr = 234 863 / 34.479e6 = 6.8118e-3 m4, fctm = 0.30 *
// 30^(2/3) = 2.8965 MPa, Mcr = 2896.5 * 6.8118e-3 / 0.30 = 65.77 kN.m. The
// curve's compressed side softens a little (eq. 3.14), hence 1 %, for
// mean axial stresses up to 0.5 MPa; the gap grows with the compression.
TEST(MomentCurvature, CrackingMomentByHand) {
  struct Case {
    double D, cover, Sb, As, fck, N;
  };
  for (const Case& k : {Case{60, 5, 8, 30, 30, 0}, Case{60, 5, 8, 30, 30, 300},
                        Case{60, 5, 8, 30, 30, -100}, Case{100, 7.5, 16, 80, 25, 0},
                        Case{100, 7.5, 16, 80, 25, 400}, Case{40, 4, 6, 8, 40, 0}}) {
    const SectionMaterials s = Pile(k.D, k.cover, k.Sb, k.As, k.fck);
    SCOPED_TRACE(::testing::Message() << "D " << k.D << " N " << k.N);
    const Linear l = HandSection(s);
    const double n = 200.0e6 / l.Ec;
    const double Atr = l.Ac + (n - 1.0) * s.As * 1e-4;
    const double Itr = l.Ic + (n - 1.0) * l.sumAsY2;
    const double hand = (l.fctm + k.N / Atr) * Itr / (s.D / 200.0);
    const MomentCurvature c = ComputeMomentCurvature(s, k.N);
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_NEAR(c.Mcr, hand, 0.01 * hand);
    if (k.N == 0.0) {
      EXPECT_NEAR(c.Mcr, hand, 0.006 * hand);
    }
    EXPECT_NEAR(c.Mcr / c.kappaCr, c.EIuncracked, 0.02 * c.EIuncracked);
  }
}

// Below the cracking curvature the curve stays on the uncracked branch,
// also under an axial tension, where the same curvature also balances
// with the section cracked through (a state of far less moment).
TEST(MomentCurvature, BelowCrackingTheCurveIsUncracked) {
  struct Case {
    double D, cover, Sb, As, fck, N;
  };
  for (const Case& k : {Case{115, 11.5, 28, 46, 90, -560}, Case{60, 5, 8, 30, 30, -300},
                        Case{60, 5, 8, 30, 30, 2000}}) {
    SCOPED_TRACE(::testing::Message() << "D " << k.D << " N " << k.N);
    const MomentCurvature c =
        ComputeMomentCurvature(Pile(k.D, k.cover, k.Sb, k.As, k.fck), k.N);
    ASSERT_TRUE(c.ok) << c.message;
    ASSERT_GT(c.kappaCr, 0.0);
    for (std::size_t i = 1; i < c.kappa.size() && c.kappa[i] <= c.kappaCr; ++i) {
      EXPECT_NEAR(c.M[i] / c.kappa[i], c.EIuncracked, 0.02 * c.EIuncracked);
    }
  }
}

// The stress laws written out again from EC2 3.1.5 and Table 3.1 (kPa for
// absolute strains, compression +).
struct Laws {
  double fcm, Ec, epsC1, epsCu1, k, fctm, Es, fy;
  explicit Laws(const SectionMaterials& s) {
    fcm = (s.fck + 8.0) * 1000.0;
    const double Ecm = 22.0e6 * std::pow(fcm / 1.0e4, 0.3);
    Ec = 1.05 * Ecm;
    epsC1 = std::min(0.7 * std::pow(fcm / 1000.0, 0.31), 2.8) / 1000.0;
    epsCu1 = s.fck < 50 ? 3.5e-3
                        : (2.8 + 27.0 * std::pow((98.0 - fcm / 1000.0) / 100.0, 4)) / 1000.0;
    k = 1.05 * Ecm * epsC1 / fcm;
    fctm = s.fck <= 50 ? 300.0 * std::pow(s.fck, 2.0 / 3.0)
                       : 2120.0 * std::log(1.0 + fcm / 1.0e4);
    Es = s.Es * 1000.0;
    fy = s.fyk * 1000.0;
  }
  double Concrete(double e) const {
    if (e < 0.0) return e >= -fctm / Ec ? Ec * e : 0.0;
    const double eta = e / epsC1;
    return fcm * (k * eta - eta * eta) / (1.0 + (k - 2.0) * eta);
  }
  double Steel(double e) const { return std::max(-fy, std::min(fy, Es * e)); }
};

// N (kN), M (kN.m) and the sum of |stress| dA over a grid of cells of the
// circle (cell centres inside), bars at the angles pi + 2 pi j / Sb from the
// compressed edge, the concrete they displace taken off.
struct GridSum {
  double N = 0, M = 0, scale = 0;
};
GridSum GridIntegrate(const SectionMaterials& s, const Laws& law, double eps0,
                      double kappa, int cells) {
  GridSum g;
  const double R = s.D / 200.0;
  const double h = 2.0 * R / cells;
  for (int i = 0; i < cells; ++i) {
    const double y = -R + (i + 0.5) * h;
    const double sigma = law.Concrete(eps0 + kappa * y);
    double area = 0.0;
    for (int j = 0; j < cells; ++j) {
      const double x = -R + (j + 0.5) * h;
      if (x * x + y * y <= R * R) area += h * h;
    }
    g.N += sigma * area;
    g.M += sigma * area * y;
    g.scale += std::fabs(sigma) * area;
  }
  const double r = R - s.cover / 100.0;
  for (int j = 0; j < static_cast<int>(s.Sb); ++j) {
    const double y = r * std::cos(kTruePi + 2.0 * kTruePi * j / s.Sb);
    const double e = eps0 + kappa * y;
    const double f = s.As * 1e-4 / s.Sb * (law.Steel(e) - law.Concrete(e));
    g.N += f;
    g.M += f * y;
    g.scale += std::fabs(f);
  }
  return g;
}

// (3) Every point of the curve, its strains integrated again on a 2D grid:
// the axial force is N and the moment M within 0.5 %.
TEST(MomentCurvature, EveryPointBalancesOnAnIndependentGrid) {
  struct Case {
    double D, cover, Sb, As, fck, N;
  };
  for (const Case& k : {Case{60, 5, 8, 30, 30, 0}, Case{60, 5, 8, 30, 30, 1500},
                        Case{60, 5, 8, 30, 30, -400}, Case{100, 7.5, 16, 80, 25, 4000},
                        Case{120, 10, 24, 226, 60, 2000}, Case{60, 5, 8, 10, 30, 8000},
                        Case{60, 5, 7, 30, 30, 500}, Case{50, 5, 2, 20, 30, 0},
                        Case{50, 5, 1, 10, 30, 0}}) {
    const SectionMaterials s = Pile(k.D, k.cover, k.Sb, k.As, k.fck);
    const Laws law(s);
    const MomentCurvature c = ComputeMomentCurvature(s, k.N);
    ASSERT_TRUE(c.ok) << c.message;
    ASSERT_EQ(c.kappa.size(), c.M.size());
    ASSERT_EQ(c.kappa.size(), c.epsCentre.size());
    EXPECT_GE(c.kappa.size(), 35u);
    for (std::size_t i = 0; i < c.kappa.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "D " << k.D << " N " << k.N
                                        << " point " << i);
      const GridSum g =
          GridIntegrate(s, law, c.epsCentre[i] / 1000.0, c.kappa[i], 800);
      EXPECT_NEAR(g.N, k.N, 0.005 * 0.5 * g.scale);
      EXPECT_NEAR(g.M, c.M[i], 0.005 * std::fabs(c.M[i]) + 1e-6);
      if (i > 0) {
        EXPECT_GT(c.kappa[i], c.kappa[i - 1]);
      }
      // Within the strain limits: the edge at most eps_cu1.
      EXPECT_LE(c.epsCentre[i] / 1000.0 + c.kappa[i] * s.D / 200.0,
                law.epsCu1 * (1.0 + 1e-9));
    }
    EXPECT_DOUBLE_EQ(c.kappa.back(), c.kappaU);
    EXPECT_LE(c.Mcr, c.Mu);
    EXPECT_LE(c.My, c.Mu);
    EXPECT_LE(c.kappaCr, c.kappaY);
    EXPECT_LE(c.kappaY, c.kappaU);
  }
}

// (4) The peak moment with mean values exceeds the ULS resistance MRd of
// the same section at the same N (fcd = 0.85 fck / 1.5, fyd = fyk / 1.15),
// by no more than the ratio of the strengths allows.
TEST(MomentCurvature, PeakMomentAboveTheDesignResistance) {
  struct Case {
    double D, cover, Sb, As, N;
  };
  for (const Case& k : {Case{60, 5, 8, 30, 0}, Case{60, 5, 8, 30, 500},
                        Case{60, 5, 8, 30, 1500}, Case{100, 7.5, 16, 80, 2000},
                        Case{80, 6, 12, 40, -300}}) {
    SCOPED_TRACE(::testing::Message() << "D " << k.D << " N " << k.N);
    const SectionMaterials s = Pile(k.D, k.cover, k.Sb, k.As, 30.0, 500.0);
    const MomentCurvature c = ComputeMomentCurvature(s, k.N);
    ASSERT_TRUE(c.ok) << c.message;

    SectionModel m;
    m.D = k.D;
    m.fcd = 0.85 * 30.0 / 1.5 / 10.0;
    SetSteelDesignValues(m, 500.0, 1.15, 20000.0);
    m.eps_ud = 1.0;
    LayOutBars(m, k.Sb, k.cover / k.D);
    MidDepthConcreteForce(m);
    const double rho = k.As / (kPi * k.D * k.D / 4.0);
    const auto MRd = MomentResistance(m, rho, k.N, 1.0);
    ASSERT_TRUE(MRd.has_value());
    const double ratio = c.Mu / (*MRd / 100.0);
    EXPECT_GT(ratio, 1.0);
    EXPECT_LT(ratio, 1.8);
  }
}

// The peak moment does not hang on where the points fall: a peak between
// points (softening under a large N, the crack running up a lightly
// reinforced section) is found between them, as with ten times the points.
TEST(MomentCurvature, PeakDoesNotDependOnThePoints) {
  struct Case {
    double As, N;
  };
  for (const Case& k : {Case{30, 8000}, Case{5, -200}, Case{30, 0}, Case{10, 9000}}) {
    SCOPED_TRACE(::testing::Message() << "As " << k.As << " N " << k.N);
    const SectionMaterials s = Pile(60, 5, 8, k.As);
    const MomentCurvature coarse = ComputeMomentCurvature(s, k.N, 40);
    const MomentCurvature fine = ComputeMomentCurvature(s, k.N, 400);
    ASSERT_TRUE(coarse.ok && fine.ok);
    EXPECT_NEAR(coarse.Mu, fine.Mu, 1e-6 * fine.Mu);
    EXPECT_GE(fine.kappa.size(), 400u);
  }
}

// (5) The secant stiffness never rises with the moment, in compression,
// tension and with little steel (whose moment falls after cracking), and
// is EIuncracked at 0, Mu / kappaU at and past Mu.
TEST(MomentCurvature, SecantStiffnessNeverRisesWithTheMoment) {
  struct Case {
    double As, N;
  };
  for (const Case& k : {Case{30, 0}, Case{30, 1500}, Case{30, 8000},
                        Case{30, -800}, Case{5, 0}, Case{5, -200}, Case{80, 3000}}) {
    SCOPED_TRACE(::testing::Message() << "As " << k.As << " N " << k.N);
    const MomentCurvature c = ComputeMomentCurvature(Pile(60, 5, 8, k.As), k.N);
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_DOUBLE_EQ(c.secantEI(0.0), c.EIuncracked);
    EXPECT_DOUBLE_EQ(c.secantEI(c.Mu), c.Mu / c.kappaU);
    EXPECT_DOUBLE_EQ(c.secantEI(2.0 * c.Mu), c.Mu / c.kappaU);
    EXPECT_DOUBLE_EQ(c.secantEI(-0.5 * c.Mu), c.secantEI(0.5 * c.Mu));
    double last = c.secantEI(0.0);
    for (int i = 1; i <= 2000; ++i) {
      const double M = 1.1 * c.Mu * i / 2000.0;
      const double EI = c.secantEI(M);
      ASSERT_TRUE(std::isfinite(EI));
      ASSERT_GT(EI, 0.0);
      ASSERT_LE(EI, last) << "M " << M;
      last = EI;
    }
    // Where the curve rises past cracking, the secant at a point's moment
    // gives back the member's curvature of EN 1992-1-1 (7.18): zeta times
    // the cracked section's (the curve's) and 1 - zeta times the
    // uncracked one's, zeta = 1 - (Mcr / M)^2.
    if (k.N >= 0.0 && k.As >= 30.0) {
      const std::size_t i = c.kappa.size() / 2;
      const double M = c.M[i];
      ASSERT_GT(M, c.Mcr);
      const double zeta = 1.0 - (c.Mcr / M) * (c.Mcr / M);
      const double member =
          zeta * c.kappa[i] + (1.0 - zeta) * M / c.EIuncracked;
      // Near the squash load the uncracked stiffness under N is small and
      // the smaller secant of a smaller moment may be kept: never less
      // curvature than the member's.
      if (k.N <= 1500.0) {
        EXPECT_NEAR(M / c.secantEI(M), member, 1e-9 * member);
      } else {
        EXPECT_GE(M / c.secantEI(M), member * (1.0 - 1e-9));
      }
    }
  }
}

// Random sections from the lightest to the heaviest steel, every strength
// of the laws and axial forces from the bars' tension to past the squash
// load: a curve or a message, never a NaN, the secant never rising.
TEST(MomentCurvature, RandomSectionsGiveACurveOrAMessage) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int curves = 0;
  for (int i = 0; i < 400; ++i) {
    SectionMaterials s;
    s.D = 30.0 + 200.0 * unit(gen);
    s.cover = 2.0 + 0.1 * s.D * unit(gen);
    s.Sb = std::floor(1.0 + 39.0 * unit(gen));
    const double Ac = kTruePi * s.D * s.D / 4.0;
    s.As = Ac * (0.001 + 0.06 * unit(gen));
    s.fck = 12.0 + 78.0 * unit(gen);
    s.fyk = 400.0 + 200.0 * unit(gen);
    // kN: the bars' tension, and Ac fcm + As fyk above the squash load.
    const double tension = -s.As * s.fyk / 10.0;
    const double squash = Ac * (s.fck + 8.0) / 10.0 - tension;
    const double N = tension + (squash - tension) * (1.05 * unit(gen) - 0.02);
    SCOPED_TRACE(::testing::Message() << "D " << s.D << " cover " << s.cover
                                      << " Sb " << s.Sb << " As " << s.As
                                      << " fck " << s.fck << " fyk " << s.fyk
                                      << " N " << N);
    const MomentCurvature c = ComputeMomentCurvature(s, N);
    if (!c.ok) {
      EXPECT_FALSE(c.message.empty());
      continue;
    }
    ++curves;
    ASSERT_GE(c.kappa.size(), 35u);
    for (const double m : c.M) ASSERT_TRUE(std::isfinite(m));
    EXPECT_GT(c.Mu, 0.0);
    EXPECT_GT(c.EIuncracked, 0.0);
    double last = c.secantEI(0.0);
    for (int j = 1; j <= 100; ++j) {
      const double EI = c.secantEI(1.1 * c.Mu * j / 100.0);
      ASSERT_TRUE(EI > 0.0 && EI <= last);
      last = EI;
    }
  }
  EXPECT_GT(curves, 300);
}

// (6) Bad input gives no curve, a message, no NaN.
TEST(MomentCurvature, BadInputGivesNoCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const SectionMaterials good = Pile(60, 5, 8, 30);
  struct Case {
    SectionMaterials s;
    double N;
  };
  std::vector<Case> cases;
  auto with = [&](auto change, double N = 0.0) {
    SectionMaterials s = good;
    change(s);
    cases.push_back({s, N});
  };
  // Squash load below Ac fcm + As (fyk - fcm) = 38 MPa * 0.2827 m2 +
  // 30e-4 * 462 MPa = 10 744 + 1 386 = 12 130 kN (the bars have not
  // yielded at the concrete's peak strain, 2.16 per mille).
  with([](SectionMaterials&) {}, 12500.0);
  with([](SectionMaterials&) {}, 1e9);
  with([](SectionMaterials&) {}, -1500.0);  // As fyk
  with([](SectionMaterials&) {}, -1e9);
  with([](SectionMaterials&) {}, nan);
  with([](SectionMaterials&) {}, inf);
  with([](SectionMaterials& s) { s.As = 0.0; }, -100.0);
  with([](SectionMaterials& s) { s.As = 0.0; }, 100.0);
  with([](SectionMaterials& s) { s.As = -5.0; });
  with([](SectionMaterials& s) { s.As = 1e6; });
  with([&](SectionMaterials& s) { s.D = nan; });
  with([](SectionMaterials& s) { s.D = 0.0; });
  with([](SectionMaterials& s) { s.cover = 30.0; });
  with([](SectionMaterials& s) { s.cover = 0.0; });
  with([](SectionMaterials& s) { s.Sb = 0.0; });
  with([](SectionMaterials& s) { s.Sb = 40.0; });
  with([](SectionMaterials& s) { s.Sb = 7.5; });
  with([](SectionMaterials& s) { s.fck = 100.0; });
  with([](SectionMaterials& s) { s.fck = -30.0; });
  with([&](SectionMaterials& s) { s.fyk = inf; });
  with([](SectionMaterials& s) { s.Es = 0.0; });
  with([](SectionMaterials& s) { s.Ecm = -1.0; });
  with([](SectionMaterials& s) { s.Ecm = 1.0; });  // too soft for eq. 3.14
  with([](SectionMaterials& s) { s.epsUk = 0.1; });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    const MomentCurvature c = ComputeMomentCurvature(cases[i].s, cases[i].N);
    EXPECT_FALSE(c.ok);
    EXPECT_FALSE(c.message.empty());
    EXPECT_TRUE(c.kappa.empty());
    EXPECT_EQ(c.secantEI(10.0), 0.0);
    for (double v : {c.Mcr, c.My, c.Mu, c.kappaU, c.EIgross, c.EIuncracked}) {
      EXPECT_TRUE(std::isfinite(v));
    }
  }
  // Just inside the limits a curve is drawn, finite throughout.
  for (const double N : {11500.0, -1450.0}) {
    const MomentCurvature c = ComputeMomentCurvature(good, N);
    ASSERT_TRUE(c.ok) << N << ": " << c.message;
    for (std::size_t i = 0; i < c.M.size(); ++i) {
      EXPECT_TRUE(std::isfinite(c.M[i]));
      EXPECT_GE(c.M[i], 0.0);
    }
    EXPECT_GT(c.Mu, 0.0);
  }
}

}  // namespace
}  // namespace korven
