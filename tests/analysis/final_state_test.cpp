// The final strain state of a designed section, checked independently of
// the model's closed forms: the concrete's resultant by integrating the
// parabola-rectangle law over thin strips of the circle, the bars laid out
// and stressed afresh, and the sums against NSd and MSd. Also that the
// comparisons said to choose the design case are ClassifyCase's.

#include "analysis/final_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace korven {
namespace {

// D, L, P, M, H, Sb, d', eps_ud as typed; the rest the program's defaults.
RunOutcome Design(const std::array<const char*, 8>& typed) {
  InputTexts texts{};
  SetDefaultTexts(texts);
  const char* fields[] = {"txtH", "txtDp", "txtP",  "txtM",
                          "txtFh", "txtSb", "txtdl", "txtEUD"};
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    for (std::size_t k = 0; k < 8; ++k) {
      if (std::string(kInputFields[i].field) == fields[k]) texts[i] = typed[k];
    }
  }
  return ComputeRun(texts, ComputeOptions{});
}

// Parabola-rectangle stress over fcd for a strain in per mille.
double ConcreteStress(double eps) {
  if (eps <= 0.0) return 0.0;
  if (eps >= 2.0) return 1.0;
  return 1.0 - (1.0 - eps / 2.0) * (1.0 - eps / 2.0);
}

// Area of the part of a circle of radius r within depth y of its edge.
double SegmentArea(double r, double y) {
  y = std::clamp(y, 0.0, 2.0 * r);
  const double c = r - y;
  return r * r * std::acos(c / r) - c * std::sqrt(std::max(0.0, r * r - c * c));
}

struct Resultant {
  double N = 0.0;  // kN, compression positive
  double M = 0.0;  // kN.cm about the centre, positive compressing the edge
};

// The concrete of a strain line eps(y) over the circle of D, in strips.
template <class Strain>
Resultant IntegrateConcrete(double D, double fcd, Strain strain) {
  constexpr int kStrips = 6000;
  const double r = D / 2.0;
  const double h = D / kStrips;
  Resultant c;
  for (int i = 0; i < kStrips; ++i) {
    const double y = (i + 0.5) * h;
    const double area = SegmentArea(r, (i + 1) * h) - SegmentArea(r, i * h);
    const double force = fcd * ConcreteStress(strain(y)) * area;
    c.N += force;
    c.M += force * (r - y);
  }
  return c;
}

struct Pile {
  std::array<const char*, 8> typed;
  DesignCase designCase;
  FinalStateKind kind;
};

// Designed piles of every case and of every way a ratio is obtained.
const Pile kPiles[] = {
    // The worked example: "C", the neutral axis at 0.7284 D.
    {{"60", "1000", "1000", "5000", "50", "8", "5", "1"},
     DesignCase::BothSides, FinalStateKind::Strains},
    // The same moment the other way on an odd layout: the mirrored section.
    {{"60", "1000", "1000", "-5000", "-50", "7", "5", "1"},
     DesignCase::BothSides, FinalStateKind::Strains},
    // Tension with a moment: "C" below nu = 0 and "E".
    {{"60", "1000", "-300", "5000", "50", "8", "5", "1"},
     DesignCase::BothSides, FinalStateKind::Strains},
    {{"60", "1000", "-1000", "3000", "10", "8", "5", "1"},
     DesignCase::AllInTension, FinalStateKind::Strains},
    {{"45", "800", "-400", "-2000", "5", "5", "4", "1.5"},
     DesignCase::AllInTension, FinalStateKind::Strains},
    // "A": the whole section compressed, the neutral axis below it.
    {{"60", "1000", "3500", "2000", "1", "12", "5", "1"},
     DesignCase::AllCompressed, FinalStateKind::Strains},
    {{"90", "1500", "7000", "-15000", "-20", "9", "6", "0.8"},
     DesignCase::AllCompressed, FinalStateKind::Strains},
    // A large pile, many bars.
    {{"200", "3000", "10000", "3000000", "0", "39", "7.5", "1"},
     DesignCase::BothSides, FinalStateKind::Strains},
    // By formula: pure compression, a neglected moment, pure tension.
    {{"60", "1000", "3000", "0", "0", "8", "5", "1"},
     DesignCase::AllCompressed, FinalStateKind::Uniform},
    {{"60", "1000", "3000", "300", "1", "8", "5", "1"},
     DesignCase::AllCompressed, FinalStateKind::Uniform},
    {{"60", "1000", "-300", "0", "0", "5", "5", "1"},
     DesignCase::AllInTension, FinalStateKind::Tension},
    // No strain state: the concrete alone, and no load.
    {{"60", "1000", "1000", "0", "0", "8", "5", "1"},
     DesignCase::NoSteelNeeded, FinalStateKind::None},
    {{"60", "1000", "0", "0", "0", "8", "5", "1"},
     DesignCase::NoSteelNeeded, FinalStateKind::None},
};

std::string Name(const Pile& p) {
  std::string s;
  for (const char* t : p.typed) s += std::string(s.empty() ? "" : " ") + t;
  return s;
}

TEST(FinalState, EveryDesignedPileBalancesItsLoadsAndTheConcreteIsTheIntegral) {
  for (const Pile& pile : kPiles) {
    SCOPED_TRACE(Name(pile));
    const RunOutcome out = Design(pile.typed);
    ASSERT_TRUE(out.completed) << out.errorText;
    const SectionRecord& rec = out.record.section();
    const FinalState f = GoverningFinalState(out);
    EXPECT_EQ(f.designCase, pile.designCase);
    ASSERT_EQ(f.kind, pile.kind);

    // The layout afresh: bar j at pi + 2 pi j / Sb from the edge a
    // positive moment compresses; a negative one compresses the other.
    const DesignInputs& in = out.inputs;
    const double D = in.pileDiameter;
    const double r = D / 2.0;
    const int Sb = static_cast<int>(in.barCount);
    const double sign = rec.MSd < 0.0 ? -1.0 : 1.0;
    const double fcd = in.alphaCC * in.fck / in.gammaC / 10.0;
    const double fyd = in.fyk / in.gammaS / 10.0;
    const double epsYd = 1000.0 * fyd / in.steelModulus;

    ASSERT_EQ(static_cast<int>(f.bars.size()), Sb);
    std::vector<int> numbers;
    int counted = 0;
    for (const FinalStateLevel& level : f.levels) {
      counted += level.barCount;
      numbers.insert(numbers.end(), level.bars.begin(), level.bars.end());
    }
    if (pile.kind == FinalStateKind::None) {
      EXPECT_TRUE(f.levels.empty());
      EXPECT_EQ(rec.areas.AsRequired, 0.0);
      continue;
    }
    EXPECT_EQ(counted, Sb);
    std::sort(numbers.begin(), numbers.end());
    for (int k = 0; k < Sb; ++k) EXPECT_EQ(numbers[k], k + 1);
    // A bar drawn at its angle lies at the depth of the level it is
    // numbered in, and the numbers run clockwise.
    for (std::size_t k = 0; k < f.bars.size(); ++k) {
      const FinalStateBar& bar = f.bars[k];
      if (k > 0) {
        EXPECT_GT(bar.angle, f.bars[k - 1].angle);
      }
      for (const FinalStateLevel& level : f.levels) {
        if (std::count(level.bars.begin(), level.bars.end(), bar.number) == 0) {
          continue;
        }
        EXPECT_NEAR(level.depth, r - (r - in.cover) * std::cos(bar.angle),
                    1e-4 * D)
            << "bar " << bar.number;
      }
    }

    // The strain line of the record: through eps_c at the edge and eps_far
    // at the far bars; by formula, uniform.
    const RatioResult& ratio = rec.ratio;
    const auto strain = [&](double y) {
      if (pile.kind == FinalStateKind::Uniform) return 2.0;
      if (pile.kind == FinalStateKind::Tension) return -10.0 * in.epsUd;
      return ratio.eps_c +
             (ratio.eps_far - ratio.eps_c) * (y / D) / (1.0 - in.cover / D);
    };
    if (pile.kind == FinalStateKind::Strains) {
      EXPECT_NEAR(strain(ratio.xi * D), 0.0, 1e-9);
      EXPECT_NEAR(f.xi, ratio.xi, 1e-12);
      EXPECT_NEAR(f.eps_c, ratio.eps_c, 1e-9);
    }

    // The concrete: the model's closed form against the strips.
    const double Ac = std::numbers::pi * r * r;
    const Resultant c = IntegrateConcrete(D, fcd, strain);
    EXPECT_NEAR(f.concreteForce, c.N, 2e-6 * Ac * fcd);
    EXPECT_NEAR(f.concreteMoment, sign * c.M, 2e-6 * Ac * fcd * D);

    // The bars: strain on the line, stress by the steel law, As,req / Sb
    // each.
    const double barArea = rec.areas.AsRequired / Sb;
    Resultant steel;
    std::vector<double> depths;
    for (int j = 0; j < Sb; ++j) {
      const double a = std::numbers::pi + 2.0 * std::numbers::pi * j / Sb;
      double y = r - (r - in.cover) * std::cos(a);
      if (sign < 0.0) y = D - y;
      depths.push_back(y);
      const double eps = strain(y);
      const double stress =
          std::abs(eps) >= epsYd ? std::copysign(fyd, eps)
                                 : in.steelModulus * eps / 1000.0;
      steel.N += barArea * stress;
      steel.M += barArea * stress * (r - y);
    }
    for (const FinalStateLevel& level : f.levels) {
      const auto near = std::count_if(depths.begin(), depths.end(), [&](double y) {
        return std::fabs(y - level.depth) < 1e-4 * D;
      });
      EXPECT_EQ(near, level.barCount) << "a level at " << level.depth << " cm";
      EXPECT_NEAR(level.eps, strain(level.depth), 1e-9);
    }
    EXPECT_NEAR(f.sumN, c.N + steel.N, 2e-6 * Ac * fcd);
    EXPECT_NEAR(f.sumM, sign * (c.M + steel.M), 2e-6 * Ac * fcd * D);

    // Against the design loads: within what the searches leave.
    const double tolerance = EquilibriumTolerance(rec.nu) + 2e-6;
    EXPECT_NEAR(c.N + steel.N, rec.NSd, tolerance * Ac * fcd);
    if (rec.ratio.basis == RatioBasis::MomentNeglected) {
      EXPECT_NEAR(f.sumM, 0.0, 1e-4 * Ac * fcd * D);
      EXPECT_NE(rec.MSd, 0.0);
    } else {
      EXPECT_NEAR(sign * (c.M + steel.M), rec.MSd, tolerance * Ac * fcd * D);
    }
  }
}

bool Holds(const CaseComparison& c) {
  switch (c.relation) {
    case CaseRelation::Less:
      return c.value < c.boundValue;
    case CaseRelation::AtMost:
      return c.value <= c.boundValue;
    case CaseRelation::AtLeast:
      return c.value >= c.boundValue;
    case CaseRelation::Greater:
      return c.value > c.boundValue;
  }
  return false;
}

TEST(DecideCase, ItsComparisonsHoldAndChooseClassifyCasesCase) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> nu(-0.6, 2.4);
  std::uniform_real_distribution<double> mu(-0.4, 0.4);
  std::uniform_real_distribution<double> limit(-0.2, 1.0);
  std::vector<InteractionLimits> limits;
  for (const Pile& pile : kPiles) {
    limits.push_back(Design(pile.typed).record.section().limits);
  }
  for (int k = 0; k < 200; ++k) {
    limits.push_back({limit(random), limit(random), limit(random) * 0.3,
                      limit(random) * 0.3, std::max(0.0, limit(random) * 0.2)});
  }
  int cases[5] = {};
  for (const InteractionLimits& lim : limits) {
    for (int k = 0; k < 50; ++k) {
      const double n = k % 10 == 0 ? std::round(nu(random)) : nu(random);
      const double m = k % 7 == 0 ? lim.mu_0 : mu(random);
      const CaseDecision d = DecideCase(n, m, lim);
      ASSERT_EQ(d.designCase, ClassifyCase(n, std::fabs(m), lim))
          << "nu " << n << " mu " << m;
      ASSERT_FALSE(d.comparisons.empty());
      for (const CaseComparison& c : d.comparisons) EXPECT_TRUE(Holds(c));
      ++cases[static_cast<int>(d.designCase)];
    }
  }
  for (int c = 1; c < 5; ++c) EXPECT_GT(cases[c], 0) << c;
}

}  // namespace
}  // namespace korven
