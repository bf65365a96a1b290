// The pile on springs against closed-form solutions, equilibrium, its
// failures, and the convergence of its springs at a layer boundary.

#include "pile/pile_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace korven::pile {
namespace {

// The exact deflection of a free-toed beam EI y'''' + k(z) y = 0 on 0..L
// with a piecewise constant modulus k (Hetenyi's beam on an elastic
// foundation), solved layer by layer. In each layer a..b of beta = (k / 4
// EI)^(1/4) the solution is the real and imaginary parts of e^{lambda (z -
// a)}, lambda = beta (-1 + i), and of e^{lambda (z - b)}, lambda = beta (1 +
// i): each bounded by 1 in its layer, so the system is well conditioned
// however long the beam. At the head EI y''' = H and EI y'' = M (free) or
// y' = 0 (fixed); at the toe y'' = y''' = 0; y to y''' continuous at the
// boundaries.
class ExactBeam {
 public:
  ExactBeam(std::vector<double> tops, std::vector<double> k, double L,
            double EI, double H, double M, bool fixedHead)
      : tops_(std::move(tops)), k_(std::move(k)), L_(L), EI_(EI) {
    const int layers = static_cast<int>(tops_.size());
    const int n = 4 * layers;
    std::vector<std::vector<double>> A(n, std::vector<double>(n + 1, 0.0));
    int row = 0;
    auto equation = [&](int layer, double z, int d, double factor,
                        int otherLayer, double rhs) {
      auto basis = Basis(layer, z, d);
      for (int j = 0; j < 4; ++j) A[row][4 * layer + j] += factor * basis[j];
      if (otherLayer >= 0) {
        auto other = Basis(otherLayer, z, d);
        for (int j = 0; j < 4; ++j) A[row][4 * otherLayer + j] -= other[j];
      }
      A[row][n] = rhs;
      ++row;
    };
    equation(0, 0.0, 3, EI_, -1, H);
    if (fixedHead) {
      equation(0, 0.0, 1, 1.0, -1, 0.0);
    } else {
      equation(0, 0.0, 2, EI_, -1, M);
    }
    for (int j = 1; j < layers; ++j) {
      for (int d = 0; d < 4; ++d) equation(j - 1, tops_[j], d, 1.0, j, 0.0);
    }
    equation(layers - 1, L_, 2, 1.0, -1, 0.0);
    equation(layers - 1, L_, 3, 1.0, -1, 0.0);
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < n; ++c) {
      int pivot = c;
      for (int r = c + 1; r < n; ++r) {
        if (std::fabs(A[r][c]) > std::fabs(A[pivot][c])) pivot = r;
      }
      std::swap(A[c], A[pivot]);
      for (int r = c + 1; r < n; ++r) {
        const double f = A[r][c] / A[c][c];
        for (int j = c; j <= n; ++j) A[r][j] -= f * A[c][j];
      }
    }
    c_.assign(n, 0.0);
    for (int r = n - 1; r >= 0; --r) {
      double s = A[r][n];
      for (int j = r + 1; j < n; ++j) s -= A[r][j] * c_[j];
      c_[r] = s / A[r][r];
    }
  }

  // The d-th derivative of y at z.
  double At(double z, int d) const {
    int layer = 0;
    while (layer + 1 < static_cast<int>(tops_.size()) &&
           tops_[layer + 1] <= z) {
      ++layer;
    }
    const auto b = Basis(layer, z, d);
    double y = 0.0;
    for (int j = 0; j < 4; ++j) y += c_[4 * layer + j] * b[j];
    return y;
  }
  double Moment(double z) const { return EI_ * At(z, 2); }

  // The moment of largest magnitude and its depth: a scan, then golden
  // section on the best interval.
  std::pair<double, double> MaxMoment() const {
    const int n = 20000;
    int best = 0;
    for (int i = 1; i <= n; ++i) {
      if (std::fabs(Moment(L_ * i / n)) > std::fabs(Moment(L_ * best / n))) {
        best = i;
      }
    }
    double a = L_ * std::max(0, best - 1) / n;
    double b = L_ * std::min(n, best + 1) / n;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 100; ++i) {
      const double c = b - g * (b - a), d = a + g * (b - a);
      if (std::fabs(Moment(c)) > std::fabs(Moment(d))) {
        b = d;
      } else {
        a = c;
      }
    }
    const double z = 0.5 * (a + b);
    return {Moment(z), z};
  }

 private:
  std::array<double, 4> Basis(int layer, double z, int d) const {
    const double beta = std::pow(k_[layer] / (4 * EI_), 0.25);
    const double a = tops_[layer];
    const double b =
        layer + 1 < static_cast<int>(tops_.size()) ? tops_[layer + 1] : L_;
    const std::complex<double> l1(-beta, beta), l2(beta, beta);
    const std::complex<double> e1 = std::pow(l1, d) * std::exp(l1 * (z - a));
    const std::complex<double> e2 = std::pow(l2, d) * std::exp(l2 * (z - b));
    return {e1.real(), e1.imag(), e2.real(), e2.imag()};
  }
  std::vector<double> tops_, k_;
  double L_, EI_;
  std::vector<double> c_;
};

// A pile in layers of constant modulus (kN/m2).
PileModel ConstantModulusPile(const std::vector<double>& tops,
                              const std::vector<double>& k, double L, double EI,
                              double D = 1.0) {
  PileModel m;
  m.D = D;
  m.length = L;
  m.EI = EI;
  for (std::size_t i = 0; i < tops.size(); ++i) {
    PyLayer l;
    l.top = tops[i];
    l.family = PyFamily::Linear;
    l.kConstant = k[i];
    m.soil.layers.push_back(l);
  }
  return m;
}

TEST(PileAnalysis, TheExactBeamIsHetenyisLongBeam) {
  // The check of the check: a long free beam (beta L = 10), H alone and M
  // alone, gives Hetenyi's y0 = 2 H beta / k, y0 = 2 M beta^2 / k, the
  // largest moment 0.3224 H / beta (= e^(-pi/4) sin(pi/4)) at pi / (4 beta).
  const double EI = 1e6, k = 20000, beta = std::pow(k / (4 * EI), 0.25);
  const ExactBeam h({0.0}, {k}, 10 / beta, EI, 100, 0, false);
  EXPECT_NEAR(h.At(0, 0), 2 * 100 * beta / k, 1e-7 * 2 * 100 * beta / k);
  const auto [m, z] = h.MaxMoment();
  EXPECT_NEAR(m, 100 / beta * std::exp(-std::numbers::pi / 4) * std::sin(std::numbers::pi / 4),
              1e-6 * m);
  EXPECT_NEAR(z, std::numbers::pi / (4 * beta), 1e-6 / beta);
  const ExactBeam mm({0.0}, {k}, 10 / beta, EI, 0, 100, false);
  EXPECT_NEAR(mm.At(0, 0), 2 * 100 * beta * beta / k, 1e-9);
}

struct ElasticCase {
  const char* what;
  double betaL;
  HeadFixity head;
  double H, M;
};

TEST(PileAnalysis, ElasticPileMatchesTheBeamOnAnElasticFoundation) {
  const double EI = 1e6, k = 20000, beta = std::pow(k / (4 * EI), 0.25);
  const ElasticCase cases[] = {
      {"long, free, H", 10, HeadFixity::Free, 100, 0},
      {"long, free, M", 10, HeadFixity::Free, 0, 100},
      {"long, fixed, H", 10, HeadFixity::Fixed, 100, 0},
      {"short, free, H and M", 1.5, HeadFixity::Free, 100, 50},
      {"short, fixed, H", 1.5, HeadFixity::Fixed, 100, 0},
  };
  for (const ElasticCase& c : cases) {
    const double L = c.betaL / beta;
    PileModel m = ConstantModulusPile({0.0}, {k}, L, EI);
    m.head = c.head;
    const PileResponse r = AnalysePile(m, {c.H, c.M, 0.0});
    ASSERT_TRUE(r.converged()) << c.what << ": " << r.message;
    const ExactBeam e({0.0}, {k}, L, EI, c.H, c.M, c.head == HeadFixity::Fixed);
    EXPECT_NEAR(r.headDeflection, e.At(0, 0), 1e-3 * std::fabs(e.At(0, 0)))
        << c.what;
    if (c.head == HeadFixity::Free) {
      EXPECT_NEAR(r.headRotation, e.At(0, 1), 1e-3 * std::fabs(e.At(0, 1)))
          << c.what;
    } else {
      EXPECT_EQ(r.headRotation, 0.0) << c.what;
    }
    const auto [mMax, zMax] = e.MaxMoment();
    EXPECT_NEAR(r.maxMoment, mMax, 1e-3 * std::fabs(mMax)) << c.what;
    // At the head itself (a head moment alone) within 0.1 % of 1 / beta.
    EXPECT_NEAR(r.maxMomentDepth, zMax, 1e-3 * std::max(zMax, 1 / beta))
        << c.what;
    // The moment and the soil's reaction along the pile, node by node.
    double worst = 0.0;
    for (std::size_t i = 0; i < r.z.size(); ++i) {
      worst = std::max(worst, std::fabs(r.M[i] - e.Moment(r.z[i])));
    }
    EXPECT_LT(worst, 2e-3 * std::fabs(mMax)) << c.what;
  }
}

TEST(PileAnalysis, RotationalSpringHeadLiesBetweenFreeAndFixed) {
  const double EI = 1e6, k = 20000, beta = std::pow(k / (4 * EI), 0.25);
  PileModel m = ConstantModulusPile({0.0}, {k}, 10 / beta, EI);
  const PileLoads loads{100, 20, 0};
  const PileResponse free = AnalysePile(m, loads);
  m.head = HeadFixity::Fixed;
  const PileResponse fixed = AnalysePile(m, loads);
  m.head = HeadFixity::RotationalSpring;
  m.rotationalStiffness = 0.0;
  const PileResponse none = AnalysePile(m, loads);
  EXPECT_NEAR(none.headDeflection, free.headDeflection,
              1e-9 * free.headDeflection);
  // The spring of the pile's own head rotational stiffness: a long pile
  // turns by theta = -(2 H beta^2 + 4 M beta^3) / k, so 4 EI beta (= k /
  // beta^3) is of its order.
  m.rotationalStiffness = 4 * EI * beta;
  const PileResponse r = AnalysePile(m, loads);
  ASSERT_TRUE(r.converged()) << r.message;
  EXPECT_LT(r.headDeflection, free.headDeflection);
  EXPECT_GT(r.headDeflection, fixed.headDeflection);
  // The head's balance: the moment in the pile there is the applied M and
  // the spring's, resisting the rotation (theta = dy/dz < 0 where a
  // positive M turns the head): M + kr theta. The exact beam with that
  // head moment agrees.
  const double headMoment = loads.M + m.rotationalStiffness * r.headRotation;
  EXPECT_NEAR(r.M.front(), headMoment, 1e-6 * std::fabs(headMoment));
  const ExactBeam e({0.0}, {k}, 10 / beta, EI, loads.H, headMoment, false);
  EXPECT_NEAR(r.headDeflection, e.At(0, 0), 1e-3 * e.At(0, 0));
  EXPECT_NEAR(r.headRotation, e.At(0, 1), 1e-3 * std::fabs(e.At(0, 1)));
}

TEST(PileAnalysis, ModulusGrowingWithDepthGivesReeseAndMatlocksCoefficients) {
  // Es = nh z: a long pile (L = 10 T, T = (EI / nh)^(1/5)) has y = Ay H T^3
  // / EI + By M T^2 / EI with Ay = 2.435, By = 1.623, and the largest
  // moment under H alone Am H T, Am = 0.772 (Reese and Matlock's tables for
  // Zmax >= 5).
  const double EI = 1e6, nh = 5000, T = std::pow(EI / nh, 0.2);
  PileModel m;
  m.D = 1.0;
  m.length = 10 * T;
  m.EI = EI;
  PyLayer l;
  l.family = PyFamily::Linear;
  l.k = nh;
  m.soil.layers = {l};
  const PileResponse h = AnalysePile(m, {100, 0, 0});
  ASSERT_TRUE(h.converged()) << h.message;
  EXPECT_NEAR(h.headDeflection / (100 * T * T * T / EI), 2.435, 0.005 * 2.435);
  EXPECT_NEAR(h.maxMoment / (100 * T), 0.772, 0.005 * 0.772);
  const PileResponse mm = AnalysePile(m, {0, 100, 0});
  ASSERT_TRUE(mm.converged()) << mm.message;
  EXPECT_NEAR(mm.headDeflection / (100 * T * T / EI), 1.623, 0.005 * 1.623);
}

// A realistic pile in soft clay (the benchmark's case).
PileModel SoftClayPile() {
  PileModel m;
  m.D = 0.8;
  m.length = 20.0;
  m.EI = 3.0e7 * std::numbers::pi * std::pow(0.8, 4) / 64;  // E 30 GPa
  PyLayer l;
  l.family = PyFamily::SoftClay;
  l.su = 30;
  l.eps50 = 0.01;
  l.gamma = 8;
  m.soil.layers = {l};
  m.soil.waterTable = 0.0;
  return m;
}

TEST(PileAnalysis, NonlinearPileIsInEquilibrium) {
  for (double stickUp : {0.0, 1.5}) {
    PileModel m = SoftClayPile();
    m.stickUp = stickUp;
    m.soil.layers.push_back(m.soil.layers[0]);
    m.soil.layers[1].top = 3.3;  // a stiffer clay below, cutting a share
    m.soil.layers[1].su = 60;
    m.soil.layers[1].family = PyFamily::StiffClayWater;
    m.soil.layers[1].eps50 = 0.005;
    const double H = 200, M = 150;
    const PileResponse r = AnalysePile(m, {H, M, 0});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_GT(r.iterations, 2);
    // The soil's reaction integrated over the pile (the reaction at each
    // node over its share; the shares, halfway to the neighbours, cut at
    // the ground surface): the force balances H, its moment about the
    // head M.
    double force = 0.0, moment = 0.0;
    const std::size_t n = r.z.size();
    for (std::size_t i = 0; i < n; ++i) {
      const double lo = i > 0 ? std::max(0.0, 0.5 * (r.z[i - 1] + r.z[i])) : 0;
      const double hi =
          i + 1 < n ? std::max(0.0, 0.5 * (r.z[i] + r.z[i + 1])) : r.z[i];
      const double share = std::max(0.0, hi - std::max(lo, 0.0));
      force += r.p[i] * share;
      moment += r.p[i] * share * (r.z[i] - r.z[0]);
      if (r.z[i] < 0) {
        EXPECT_EQ(r.p[i], 0.0);
      }
      // The reaction resists: opposite to the deflection.
      EXPECT_LE(r.p[i] * r.y[i], 0.0);
    }
    EXPECT_NEAR(force, -H, 1e-5 * H);
    EXPECT_NEAR(moment, M, 1e-5 * M + 1e-5 * H * m.length);
    // Head and toe: M at the head, H its shear, nothing at the free toe.
    EXPECT_NEAR(r.M.front(), M, 1e-6 * M);
    EXPECT_NEAR(r.V.front(), H, 1e-3 * H);
    EXPECT_NEAR(r.M.back(), 0.0, 1e-6 * M);
    EXPECT_EQ(r.headDeflection, r.y.front());
    // Above the ground the moment grows as M + H (z + stickUp).
    if (stickUp > 0) {
      const auto ground = std::find(r.z.begin(), r.z.end(), 0.0) - r.z.begin();
      EXPECT_NEAR(r.M[ground], M + H * stickUp, 1e-6 * (M + H * stickUp));
    }
  }
}

TEST(PileAnalysis, LibraryMeshPutsNodesOnTheLayerBoundaries) {
  PileModel m = SoftClayPile();
  m.stickUp = 1.3;
  m.soil.layers.push_back(m.soil.layers[0]);
  m.soil.layers[1].top = 4.37;
  m.soil.layers.push_back(m.soil.layers[0]);
  m.soil.layers[2].top = 25.0;  // below the toe: no node
  const PileResponse r = AnalysePile(m, {100, 0, 0});
  ASSERT_TRUE(r.converged()) << r.message;
  for (double z : {-1.3, 0.0, 4.37, 20.0}) {
    EXPECT_NE(std::find(r.z.begin(), r.z.end(), z), r.z.end()) << z;
  }
  // Elements at most D / 2 long, and equal within each stretch.
  for (std::size_t i = 1; i < r.z.size(); ++i) {
    EXPECT_LE(r.z[i] - r.z[i - 1], 0.5 * m.D + 1e-12);
    EXPECT_GT(r.z[i], r.z[i - 1]);
  }
  EXPECT_LE(r.z.size(), static_cast<std::size_t>(kMaxElements + 1));
}

// The library meshes a clay for the secant of its curve at y50, coarser
// than its initial slope would ask: the head deflection and the largest
// moment stay within 0.5 % of a mesh of 2 000 elements, at a working load
// (the head well inside y50) and at a heavy one (past it, near the peaks).
TEST(PileAnalysis, LibraryMeshOfAClayAgreesWithAFineMesh) {
  struct Case {
    const char* what;
    PyFamily family;
    double su, eps50, D, L;
    double H, M;  // kN, kN.m
  };
  const Case cases[] = {
      {"soft clay, working", PyFamily::SoftClay, 30, 0.01, 0.8, 20, 30, 10},
      {"soft clay, heavy", PyFamily::SoftClay, 30, 0.01, 0.8, 20, 250, 75},
      {"stiff clay below water, working", PyFamily::StiffClayWater, 100,
       0.005, 0.6, 10, 50, 15},
      {"stiff clay below water, heavy", PyFamily::StiffClayWater, 100, 0.005,
       0.6, 10, 380, 110},
      {"stiff clay below water, large pile", PyFamily::StiffClayWater, 250,
       0.004, 1.5, 30, 3000, 1000},
      {"API clay, working", PyFamily::ApiClay, 40, 0.01, 1.0, 25, 50, 15},
      {"API clay, heavy", PyFamily::ApiClay, 40, 0.01, 1.0, 25, 450, 135},
      {"stiff clay dry, heavy", PyFamily::StiffClayDry, 100, 0.005, 0.6, 10,
       380, 110},
  };
  for (const Case& c : cases) {
    PileModel m;
    m.D = c.D;
    m.length = c.L;
    m.EI = 3.0e7 * std::numbers::pi * std::pow(c.D, 4) / 64;
    PyLayer l;
    l.family = c.family;
    l.su = c.su;
    l.eps50 = c.eps50;
    l.gamma = 8;
    m.soil.layers = {l};
    PileModel fine = m;
    fine.elements = kMaxElements;
    const PileResponse r = AnalysePile(m, {c.H, c.M, 0});
    const PileResponse f = AnalysePile(fine, {c.H, c.M, 0});
    ASSERT_TRUE(r.converged()) << c.what << ": " << r.message;
    ASSERT_TRUE(f.converged()) << c.what << ": " << f.message;
    EXPECT_NEAR(r.headDeflection, f.headDeflection,
                0.005 * f.headDeflection)
        << c.what;
    EXPECT_NEAR(r.maxMoment, f.maxMoment, 0.005 * f.maxMoment) << c.what;
  }
}

// A pile prepared once answers every analysis as AnalysePile does, in any
// order: a cracked section's stiffness does not stay behind for the next
// analysis, and a start from an answer near it ends at the same answer.
TEST(PileAnalysis, PreparedPileAnswersAsAnalysePile) {
  PileModel m = SoftClayPile();
  m.soil.layers.push_back(m.soil.layers[0]);
  m.soil.layers[1].top = 6.0;
  m.soil.layers[1].su = 120;
  m.soil.layers[1].eps50 = 0.005;
  m.soil.layers[1].family = PyFamily::StiffClayWater;
  const PreparedPile prepared(m);
  SectionStiffness cracked;
  const double EI = m.EI;
  cracked.secantEI = [EI](double M) { return M < 100 ? EI : EI * 100 / M; };
  const PileLoads factored{280, 90, 1400}, loads{200, 64, 1000};
  const PileResponse first = prepared.Analyse(factored, cracked);
  ASSERT_TRUE(first.converged()) << first.message;
  const PileResponse gross = prepared.Analyse(loads);
  const PileResponse alone = AnalysePile(m, loads);
  ASSERT_TRUE(alone.converged()) << alone.message;
  EXPECT_EQ(gross.y, alone.y);
  EXPECT_EQ(gross.M, alone.M);
  EXPECT_EQ(gross.iterations, alone.iterations);
  // From the factored answer over 1.4: the same answer to the tolerance.
  const PileResponse warm =
      prepared.Analyse(loads, cracked, &first, 1.0 / 1.4);
  const PileResponse cold = AnalysePile(m, loads, cracked);
  ASSERT_TRUE(warm.converged() && cold.converged()) << warm.message;
  EXPECT_NEAR(warm.headDeflection, cold.headDeflection,
              1e-5 * cold.headDeflection);
  EXPECT_NEAR(warm.maxMoment, cold.maxMoment, 1e-5 * cold.maxMoment);
  // A start of other nodes is not this pile's: left out.
  PileModel other = m;
  other.elements = 17;
  const PileResponse elsewhere = AnalysePile(other, loads);
  const PileResponse ignored = prepared.Analyse(loads, {}, &elsewhere, 1.0);
  EXPECT_EQ(ignored.y, alone.y);
  // The load-deflection steps on the prepared pile are HeadLoadDeflection's.
  const auto steps = prepared.LoadDeflection(factored, 6);
  const auto again = HeadLoadDeflection(m, factored, 6);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps, again);
  // Bad input: every analysis says so.
  PileModel bad = m;
  bad.D = -1;
  const PreparedPile refused(bad);
  EXPECT_EQ(refused.Analyse(loads).status, PileStatus::BadInput);
  EXPECT_EQ(refused.Analyse(loads, {}, &alone, 1.0).status,
            PileStatus::BadInput);
  EXPECT_TRUE(refused.LoadDeflection(loads, 5).empty());
}

TEST(PileAnalysis, CyclicSoftClayGivesWayMoreUnderALargeLoad) {
  PileModel m = SoftClayPile();
  const PileLoads small{100, 0, 0}, large{500, 0, 0};
  const PileResponse staticSmall = AnalysePile(m, small);
  const PileResponse staticLarge = AnalysePile(m, large);
  m.soil.layers[0].family = PyFamily::SoftClayCyclic;
  const PileResponse cyclicSmall = AnalysePile(m, small);
  const PileResponse cyclicLarge = AnalysePile(m, large);
  ASSERT_TRUE(staticLarge.converged() && cyclicLarge.converged());
  // Below 3 y50 the curves are one: a small load moves the heads alike.
  EXPECT_NEAR(cyclicSmall.headDeflection, staticSmall.headDeflection,
              1e-6 * staticSmall.headDeflection);
  EXPECT_GT(cyclicLarge.headDeflection, 1.05 * staticLarge.headDeflection);
  EXPECT_GT(cyclicLarge.maxMoment, staticLarge.maxMoment);
}

TEST(PileAnalysis, LoadDeflectionStepsEndWhereTheWholeLoadDoes) {
  const PileModel m = SoftClayPile();
  const PileLoads loads{300, 100, 0};
  const auto curve = HeadLoadDeflection(m, loads, 5);
  ASSERT_EQ(curve.size(), 5u);
  double last = 0.0;
  for (const auto& [fraction, y] : curve) {
    EXPECT_GT(y, last);
    last = y;
  }
  EXPECT_DOUBLE_EQ(curve.back()[0], 1.0);
  const PileResponse whole = AnalysePile(m, loads);
  ASSERT_TRUE(whole.converged());
  EXPECT_NEAR(curve.back()[1], whole.headDeflection,
              1e-5 * whole.headDeflection);
  // Softening soil: the second half of the load moves the head more than
  // the first.
  EXPECT_GT(curve[4][1] / 1.0, curve[1][1] / 0.4);
  EXPECT_TRUE(HeadLoadDeflection(m, loads, 0).empty());
  // With a cracking section the steps carry its stiffness on too, to the
  // same end.
  SectionStiffness s;
  const double EI = m.EI;
  s.secantEI = [EI](double M) { return M < 100 ? EI : EI * 100 / M; };
  const auto cracked = HeadLoadDeflection(m, loads, 4, s);
  ASSERT_EQ(cracked.size(), 4u);
  const PileResponse crackedWhole = AnalysePile(m, loads, s);
  ASSERT_TRUE(crackedWhole.converged());
  EXPECT_NEAR(cracked.back()[1], crackedWhole.headDeflection,
              1e-4 * crackedWhole.headDeflection);
  EXPECT_GT(crackedWhole.headDeflection, whole.headDeflection);
}

TEST(PileAnalysis, AxialLoadAmplifiesTheDeflectionUntilThePileBuckles) {
  PileModel m = ConstantModulusPile({0.0}, {20000}, 20, 1e5);
  m.stickUp = 6.0;
  double last = 0.0;
  for (double P : {0.0, 500.0, 1000.0, 2000.0}) {
    const PileResponse r = AnalysePile(m, {50, 0, P});
    ASSERT_TRUE(r.converged()) << P << ": " << r.message;
    EXPECT_GT(r.headDeflection, last);
    last = r.headDeflection;
    // The free length's balance at the ground: H times the stick-up and P
    // times the head's deflection past the ground's.
    const auto g = std::find(r.z.begin(), r.z.end(), 0.0) - r.z.begin();
    const double expected = 50 * 6.0 + P * (r.y[0] - r.y[g]);
    EXPECT_NEAR(r.M[g], expected, 1e-4 * expected) << P;
  }
  // Euler's load of the stick-up alone as a cantilever on a rigid base,
  // pi^2 EI / (4 h^2) = 6854 kN, is an upper bound of the pile's.
  const PileResponse r = AnalysePile(m, {50, 0, 7000});
  EXPECT_EQ(r.status, PileStatus::Unstable);
  EXPECT_NE(r.message.find("buckles"), std::string::npos);
}

TEST(PileAnalysis, HingeWhereTheMomentReachesTheCapacity) {
  const PileModel m = SoftClayPile();
  const PileLoads loads{400, 0, 0};
  const PileResponse elastic = AnalysePile(m, loads);
  ASSERT_TRUE(elastic.converged());
  // A section that cracks: past 100 kN.m its secant EI falls as 100 / M.
  SectionStiffness s;
  const double EI = m.EI;
  s.secantEI = [EI](double M) { return M < 100 ? EI : EI * 100 / M; };
  const PileResponse cracked = AnalysePile(m, loads, s);
  ASSERT_TRUE(cracked.converged()) << cracked.message;
  EXPECT_TRUE(cracked.hinges.empty());
  EXPECT_GT(cracked.headDeflection, 1.2 * elastic.headDeflection);
  // A capacity 10 % below the cracked pile's largest moment: hinges there,
  // with the secant EI at the capacity, not past it.
  s.momentCapacity = 0.9 * cracked.maxMoment;
  const PileResponse r = AnalysePile(m, loads, s);
  ASSERT_TRUE(r.converged()) << r.message;
  // The hinges: the nodes of the stretch where the moment is at the
  // capacity, round the cracked pile's largest moment.
  ASSERT_FALSE(r.hinges.empty());
  EXPECT_LT(r.hinges.front(), cracked.maxMomentDepth);
  EXPECT_GT(r.hinges.back(), cracked.maxMomentDepth);
  for (std::size_t i = 0; i < r.z.size(); ++i) {
    const bool hinge =
        std::find(r.hinges.begin(), r.hinges.end(), r.z[i]) != r.hinges.end();
    EXPECT_EQ(hinge, std::fabs(r.M[i]) >= s.momentCapacity * (1 - 1e-9));
  }
}

TEST(PileAnalysis, EachFailureSaysWhy) {
  struct Bad {
    const char* what;
    void (*change)(PileModel&);
    const char* words;
  };
  const Bad bad[] = {
      {"no diameter", [](PileModel& m) { m.D = 0; }, "diameter"},
      {"NaN length", [](PileModel& m) { m.length = NAN; }, "length"},
      {"negative EI", [](PileModel& m) { m.EI = -1; }, "EI"},
      {"no layers", [](PileModel& m) { m.soil.layers.clear(); }, "no layers"},
      {"first layer below the surface",
       [](PileModel& m) { m.soil.layers[0].top = 1; }, "ground surface"},
      {"layers out of order",
       [](PileModel& m) { m.soil.layers.push_back(m.soil.layers[0]); },
       "below the layer above"},
      {"no su", [](PileModel& m) { m.soil.layers[0].su = 0; }, "su"},
      {"no eps50", [](PileModel& m) { m.soil.layers[0].eps50 = INFINITY; },
       "eps50"},
      {"linear without a modulus",
       [](PileModel& m) { m.soil.layers[0].family = PyFamily::Linear; },
       "modulus"},
      {"too many elements", [](PileModel& m) { m.elements = 1000000; },
       "elements"},
  };
  for (const Bad& b : bad) {
    PileModel m = SoftClayPile();
    b.change(m);
    const PileResponse r = AnalysePile(m, {100, 0, 0});
    EXPECT_EQ(r.status, PileStatus::BadInput) << b.what;
    EXPECT_NE(r.message.find(b.words), std::string::npos)
        << b.what << ": " << r.message;
  }
  const PileModel m = SoftClayPile();
  EXPECT_EQ(AnalysePile(m, {NAN, 0, 0}).status, PileStatus::BadInput);
  SolveOptions endless;
  endless.maxIterations = 1 << 30;
  EXPECT_EQ(AnalysePile(m, {100, 0, 0}, {}, endless).status,
            PileStatus::BadInput);
  SectionStiffness noCapacity;
  noCapacity.momentCapacity = NAN;
  const PileResponse capacity = AnalysePile(m, {100, 0, 0}, noCapacity);
  EXPECT_EQ(capacity.status, PileStatus::BadInput);
  EXPECT_NE(capacity.message.find("moment capacity"), std::string::npos);
  SectionStiffness negative;
  negative.secantEI = [](double) { return -1.0; };
  const PileResponse stiffness = AnalysePile(m, {100, 0, 0}, negative);
  EXPECT_EQ(stiffness.status, PileStatus::BadInput);
  EXPECT_NE(stiffness.message.find("section's stiffness"), std::string::npos);

  // More than the soil's ultimate resistance over the whole pile: 9 su D
  // over 20 m is at most 9 x 30 x 0.8 x 20 = 4320 kN.
  const PileResponse fails = AnalysePile(m, {5000, 0, 0});
  EXPECT_EQ(fails.status, PileStatus::SoilFails);
  EXPECT_NE(fails.message.find("ultimate resistance"), std::string::npos);
  // Within it in total, but not as a moment: the iteration runs away.
  const PileResponse runs = AnalysePile(m, {0, 1e6, 0});
  EXPECT_EQ(runs.status, PileStatus::SoilFails) << runs.message;
  EXPECT_NE(runs.message.find("cannot hold"), std::string::npos);

  SolveOptions o;
  o.headDeflectionLimit = 0.001;
  const PileResponse far = AnalysePile(m, {200, 0, 0}, {}, o);
  EXPECT_EQ(far.status, PileStatus::DeflectionLimit);
  EXPECT_NE(far.message.find("limit"), std::string::npos);

  o = {};
  o.maxIterations = 2;
  const PileResponse brief = AnalysePile(m, {300, 0, 0}, {}, o);
  EXPECT_EQ(brief.status, PileStatus::NotConverged);
  EXPECT_NE(brief.message.find("2 iterations"), std::string::npos);
  EXPECT_EQ(brief.iterations, 2);

  const PileResponse buckles = AnalysePile(m, {100, 0, 1e9});
  EXPECT_EQ(buckles.status, PileStatus::Unstable);
}

// A share that a layer boundary cuts is split there: the head deflection
// converges at order 2 as the elements shorten. Giving the whole share to
// the node's layer is the same as moving the boundary to the share's edge,
// up to h / 2 away: order 1.
TEST(PileAnalysis, SplittingSharesAtABoundaryConvergesAtOrderTwo) {
  const double EI = 1e5, L = 12.0, zb = L / 3;  // never a node nor an edge
  const std::vector<double> k = {2000, 60000};
  const ExactBeam exact({0.0, zb}, k, L, EI, 100, 0, false);
  const double y0 = exact.At(0, 0);
  std::vector<double> split, oneSided;
  for (int n : {24, 48, 96, 192}) {
    const double h = L / n;
    PileModel m = ConstantModulusPile({0.0, zb}, k, L, EI);
    m.elements = n;
    const PileResponse r = AnalysePile(m, {100, 0, 0});
    ASSERT_TRUE(r.converged());
    split.push_back(std::fabs(r.headDeflection - y0));
    // The edge of the share holding the boundary nearest the node's side.
    const int node = static_cast<int>(std::lround(zb / h));
    const double edge = (node + (node * h < zb ? 0.5 : -0.5)) * h;
    PileModel moved = ConstantModulusPile({0.0, edge}, k, L, EI);
    moved.elements = n;
    const PileResponse s = AnalysePile(moved, {100, 0, 0});
    ASSERT_TRUE(s.converged());
    oneSided.push_back(std::fabs(s.headDeflection - y0));
  }
  for (std::size_t i = 1; i < split.size(); ++i) {
    const double orderSplit = std::log2(split[i - 1] / split[i]);
    const double orderOne = std::log2(oneSided[i - 1] / oneSided[i]);
    EXPECT_GT(orderSplit, 1.8) << i;
    EXPECT_LT(orderOne, 1.3) << i;
    EXPECT_GT(orderOne, 0.7) << i;
  }
  EXPECT_LT(split.back(), 0.2 * oneSided.back());
}

}  // namespace
}  // namespace korven::pile

namespace korven::pile {
namespace {

// Random piles and soils, many of them nonsense (non-finite, negative,
// out-of-order values): every analysis ends with a status, a message for
// every status but Converged, and a converged pile in equilibrium.
TEST(PileAnalysis, AnyInputEndsWithAStatus) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double odd[] = {0.0, -1.0, NAN, INFINITY, 1e300, 1e-300};
  auto value = [&](double lo, double hi) {
    if (unit(random) < 0.05) return odd[random() % 6];
    return lo + (hi - lo) * unit(random);
  };
  int converged = 0;
  for (int c = 0; c < 300; ++c) {
    PileModel m;
    m.D = value(0.3, 2.0);
    m.length = value(2.0, 40.0);
    m.stickUp = unit(random) < 0.3 ? value(0.0, 5.0) : 0.0;
    m.EI = value(1e4, 1e7);
    m.head = static_cast<HeadFixity>(random() % 3);
    m.rotationalStiffness = value(0.0, 1e6);
    m.elements = unit(random) < 0.5 ? 0 : static_cast<int>(random() % 300);
    const int layers = 1 + static_cast<int>(random() % 4);
    double top = 0.0;
    for (int i = 0; i < layers; ++i) {
      PyLayer l;
      l.top = i == 0 ? (unit(random) < 0.05 ? value(-1, 1) : 0.0) : top;
      top += value(0.5, 10.0);
      l.family = static_cast<PyFamily>(random() % kPyFamilyCount);
      l.su = value(5.0, 300.0);
      l.eps50 = value(0.003, 0.03);
      l.gamma = value(5.0, 11.0);
      l.k = unit(random) < 0.5 ? value(1e3, 1e5) : 0.0;
      l.kConstant = unit(random) < 0.5 ? value(1e3, 1e5) : 0.0;
      m.soil.layers.push_back(l);
    }
    m.soil.waterTable = value(-2.0, 20.0);
    const PileLoads loads{value(-800, 800), value(-800, 800), value(0, 3000)};
    SolveOptions o;
    o.maxIterations = 50;
    const PileResponse r = AnalysePile(m, loads, {}, o);
    if (r.status == PileStatus::Converged) {
      ++converged;
      EXPECT_TRUE(r.message.empty());
      ASSERT_EQ(r.z.size(), r.y.size());
      EXPECT_NEAR(r.V.front(), loads.H, 1e-3 * std::fabs(loads.H) + 1e-3) << c;
      for (double v : r.M) EXPECT_TRUE(std::isfinite(v)) << c;
    } else {
      EXPECT_FALSE(r.message.empty()) << c;
    }
    if (r.status == PileStatus::DeflectionLimit) {
      EXPECT_GT(std::fabs(r.headDeflection), m.D);
    }
  }
  // Most of the sensible ones solve.
  EXPECT_GT(converged, 100);
}

}  // namespace
}  // namespace korven::pile
