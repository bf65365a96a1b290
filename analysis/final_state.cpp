/*
 * Builds the reporting view of a designed section: the final strain, stress and force state of its
 * bar levels and concrete, the limit states behind the case choice, and the case decision with
 * each comparison that led to it. FinalStateOf and LimitStatesOf each set up a fresh SectionModel
 * from the inputs. When the record's moment is negative, they mirror that model first. They then
 * drive the model's state routines and copy out the fields they need. DecideCase works on its own
 * from nu, mu and the interaction limits, and records each test it makes.
 */
#include "analysis/final_state.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "section/design_code.h"

namespace korven {
namespace {

// NoLoad and ConcreteAlone, and any basis not listed, map to None: no strain state is built for
// them.
FinalStateKind KindOf(RatioBasis basis) {
  switch (basis) {
    case RatioBasis::Steps:
    case RatioBasis::Scan:
      return FinalStateKind::Strains;
    case RatioBasis::UniformCompression:
    case RatioBasis::MomentNeglected:
      return FinalStateKind::Uniform;
    case RatioBasis::AllYielding:
      return FinalStateKind::Tension;
    case RatioBasis::NoLoad:
    case RatioBasis::ConcreteAlone:
      break;
  }
  return FinalStateKind::None;
}

// The bars of the layout clockwise from the compressed edge: a level of two
// bars at the angle a holds the bars at a and 2 pi - a. Gives each level
// the numbers of its bars.
std::vector<FinalStateBar> NumberBars(const std::vector<double>& levelAngles,
                                      const std::vector<int>& levelCounts,
                                      std::vector<std::vector<int>>& numbers) {
  struct Placed {
    double angle;
    std::size_t level;
  };
  std::vector<Placed> placed;
  // Every level adds one bar at its angle, and a level of exactly two bars adds a second at 2 pi -
  // a. For example, angles {0.5, pi} with counts {2, 1} sort to 0.5, pi, 5.78, so level 0 gets
  // bars {1, 3} and level 1 gets {2}.
  for (std::size_t k = 0; k < levelAngles.size(); ++k) {
    const double a = levelAngles[k];
    placed.push_back({a, k});
    if (levelCounts[k] == 2) placed.push_back({2.0 * kPi - a, k});
  }
  // A stable sort numbers bars at equal angles in the order their levels were passed in.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& x, const Placed& y) {
                     return x.angle < y.angle;
                   });
  // Rows follow the position in levelAngles, not the model's level index; the caller relies on
  // this by pairing numbers[i] with order[i].
  numbers.assign(levelAngles.size(), {});
  std::vector<FinalStateBar> bars;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    bars.push_back({number, placed[i].angle});
    numbers[placed[i].level].push_back(number);
  }
  return bars;
}

}  // namespace

FinalState FinalStateOf(const DesignInputs& in, const SectionRecord& rec,
                        DesignCase designCase) {
  FinalState f;
  f.basis = rec.ratio.basis;
  f.kind = KindOf(f.basis);
  f.designCase = designCase;

  SectionModel m;
  SetUpSectionModel(in, m);
  f.D = m.D;
  f.cover = in.cover;
  f.Ac = rec.Ac;
  f.fcd = m.fcd;
  f.fyd = m.fyd;
  f.epsYd = m.eps_yd;
  f.epsUd = kPercentToPerMille * m.eps_ud;
  f.Sb = static_cast<int>(m.Sb);
  f.rho = rec.rho;
  f.AsReq = rec.areas.AsRequired;
  // With no bars the bar area is 0 rather than a division by zero.
  f.barArea = f.Sb > 0 ? f.AsReq / f.Sb : 0.0;
  f.NSd = rec.NSd;
  f.MSd = rec.MSd;

  // A negative moment compresses the other edge: its design, and so its
  // state, is on the mirrored section (an odd layout reflected), where the
  // angles from the compressed edge are pi less the laid-out ones.
  const bool mirrored = rec.mu < 0.0;
  // Angles are reflected only for an odd bar count (Sb not divisible by 2); an even layout maps
  // onto itself under the mirror.
  const bool reflected = mirrored && std::fmod(m.Sb, 2.0) != 0.0;
  const double zSign = mirrored ? -1.0 : 1.0;
  if (mirrored) MirrorSection(m);

  switch (f.kind) {
    case FinalStateKind::Strains:
      StateFromXi(m, rec.ratio.xi);
      BarStrains(m, m.xi);
      f.xi = m.xi;
      f.eps_c = m.eps_c;
      f.epsFarEdge = m.eps_c - m.kappa;
      // The far-edge strain is the compressed-edge strain less kappa.
      f.hasNeutralAxis = true;
      f.neutralAxisDepth = f.xi * f.D;
      break;
    case FinalStateKind::Uniform:
      // The far edge at 2 per mille: the whole section at 2.
      StateFromFarStrain(m, kEpsC2);
      BarStrains(m, m.xi);
      f.eps_c = kEpsC2;
      f.epsFarEdge = kEpsC2;
      break;
    case FinalStateKind::Tension:
      // All in tension: the concrete carries nothing and every level sits at the ultimate steel
      // strain, negative for tension.
      m.nu_c = 0.0;
      m.mu_c = 0.0;
      for (int k = 0; k < m.levelCount; ++k) {
        BarLevel& level = m.levels[k];
        level.eps = -f.epsUd;
        level.stress = SteelStress(m, level.eps);
      }
      f.eps_c = -f.epsUd;
      f.epsFarEdge = -f.epsUd;
      break;
    case FinalStateKind::None:
      m.nu_c = 0.0;
      m.mu_c = 0.0;
      break;
  }

  // The levels from the compressed edge down, with their bars numbered.
  std::vector<std::size_t> order;
  // Levels are sorted by depth ratio, shallowest first; a stable sort keeps levels of equal depth
  // in model order.
  for (int k = 0; k < m.levelCount; ++k) order.push_back(k);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return m.levels[a].depthRatio < m.levels[b].depthRatio;
  });
  std::vector<double> angles;
  std::vector<int> counts;
  for (const std::size_t k : order) {
    const BarLevel& level = m.levels[k];
    angles.push_back(reflected ? kPi - level.angle : level.angle);
    counts.push_back(level.barCount);
  }
  std::vector<std::vector<int>> numbers;
  f.bars = NumberBars(angles, counts, numbers);
  // A None state returns with its bars numbered but without level rows, concrete terms or sums.
  if (f.kind == FinalStateKind::None) return f;

  const double half = f.D / 2.0;
  f.sumN = 0.0;
  f.sumM = 0.0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const BarLevel& level = m.levels[order[i]];
    FinalStateLevel row;
    row.barCount = level.barCount;
    row.bars = std::move(numbers[i]);
    row.depth = level.depthRatio * f.D;
    row.eps = level.eps;
    row.stress = level.stress;
    row.force = row.barCount * f.barArea * row.stress;
    // The lever is measured from the centre. With D = 0.5 and a depth of 0.05 it is 0.2, or -0.2
    // when mirrored, so moments keep the sign of the original negative moment.
    row.lever = zSign * (half - row.depth);
    row.moment = row.force * row.lever;
    f.sumN += row.force;
    f.sumM += row.moment;
    f.levels.push_back(std::move(row));
  }
  // The concrete: nu_c Ac fcd, and mu_c Ac fcd D about the compressed edge
  // taken to the centre.
  f.nu_c = m.nu_c;
  f.mu_c = m.mu_c;
  const double unit = f.Ac * f.fcd;
  f.concreteForce = m.nu_c * unit;
  // With nu_c = 0.5, mu_c = 0.2, Ac fcd = 10 and D = 1, the force is 5 and the moment is 5 * 0.5 -
  // 0.2 * 10 * 1 = 0.5.
  f.concreteMoment = zSign * (f.concreteForce * half - m.mu_c * unit * f.D);
  // Without a concrete force the lever is reported as 0.
  f.concreteLever =
      f.concreteForce != 0.0 ? f.concreteMoment / f.concreteForce : 0.0;
  f.sumN += f.concreteForce;
  f.sumM += f.concreteMoment;
  return f;
}

FinalState GoverningFinalState(const RunOutcome& outcome) {
  // An incomplete run yields a default FinalState.
  if (!outcome.completed) return FinalState{};
  return FinalStateOf(outcome.inputs, outcome.record.section(),
                      outcome.record.governing().designCase);
}

LimitStates LimitStatesOf(const DesignInputs& in, const SectionRecord& rec) {
  SectionModel m;
  SetUpSectionModel(in, m);
  // Mirrored on the sign of mu, like FinalStateOf; no bar angles are reported here, so no
  // reflection is needed.
  if (rec.mu < 0.0) MirrorSection(m);
  // As ComputeLimits takes them: the steel's lever and moment term of the
  // last state whose bars had a resultant stand where the next has none.
  const auto at = [&m](double xi) {
    StateFromXi(m, xi);
    SectionResponse(m);
    LimitState s;
    s.xi = m.xi;
    s.eps_c = m.eps_c;
    s.nu_c = m.nu_c;
    s.mu_c = m.mu_c;
    // The resultant is a pure couple when sigma_m is exactly zero.
    s.couple = m.sigma_m == 0.0;
    s.y_s = m.y_s;
    s.mu_cs = m.mu_cs;
    return s;
  };
  LimitStates states;
  states.far = at(1.0 - m.delta);
  states.near = at(m.delta);
  // The plain-concrete state exists only for 0 < nu < 1, both ends excluded.
  if (rec.nu > 0.0 && rec.nu < 1.0) {
    states.plain = true;
    PlainConcreteMoment(m, rec.nu);
    LimitState& p = states.plainState;
    p.xi = m.xi;
    p.eps_c = m.eps_c;
    p.nu_c = m.nu_c;
    p.mu_c = m.mu_c;
  }
  return states;
}

CaseDecision DecideCase(double nu, double mu, const InteractionLimits& lim) {
  CaseDecision d;
  // Only the magnitude of mu is compared: a negative moment is designed on the mirrored section.
  const double m = std::fabs(mu);
  const auto add = [&](CaseQuantity q, CaseRelation r, CaseBound b,
                       double bound) {
    // Each comparison stores the value it tested, nu itself or |mu|, next to its bound.
    d.comparisons.push_back({q, r, b, q == CaseQuantity::Nu ? nu : m, bound});
  };
  // The moment against a limit: above it, steel on both sides.
  const auto byMoment = [&](CaseBound b, double bound, DesignCase otherwise) {
    if (m > bound) {
      add(CaseQuantity::Mu, CaseRelation::Greater, b, bound);
      d.designCase = DesignCase::BothSides;
    } else {
      add(CaseQuantity::Mu, CaseRelation::AtMost, b, bound);
      d.designCase = otherwise;
    }
  };
  if (nu > 1.0) {
    add(CaseQuantity::Nu, CaseRelation::Greater, CaseBound::One, 1.0);
    byMoment(CaseBound::MuFar, lim.mu_far, DesignCase::AllCompressed);
    return d;
  }
  if (nu < 0.0) {
    add(CaseQuantity::Nu, CaseRelation::Less, CaseBound::Zero, 0.0);
    byMoment(CaseBound::MuNear, lim.mu_near, DesignCase::AllInTension);
    return d;
  }
  add(CaseQuantity::Nu, CaseRelation::AtLeast, CaseBound::Zero, 0.0);
  add(CaseQuantity::Nu, CaseRelation::AtMost, CaseBound::One, 1.0);
  // Within 0 <= nu <= 1, a moment up to mu_0 needs no steel, whatever the other limits are.
  if (m <= lim.mu_0) {
    add(CaseQuantity::Mu, CaseRelation::AtMost, CaseBound::Mu0, lim.mu_0);
    d.designCase = DesignCase::NoSteelNeeded;
    return d;
  }
  add(CaseQuantity::Mu, CaseRelation::Greater, CaseBound::Mu0, lim.mu_0);
  // Between the two nu_c limits the case is BothSides without a moment test. For example, with
  // limits 0.2 and 0.6, nu = 0.4 and |mu| > mu_0 give BothSides.
  if (nu > lim.nu_c_near && nu <= lim.nu_c_far) {
    add(CaseQuantity::Nu, CaseRelation::Greater, CaseBound::NuCNear,
        lim.nu_c_near);
    add(CaseQuantity::Nu, CaseRelation::AtMost, CaseBound::NuCFar,
        lim.nu_c_far);
    d.designCase = DesignCase::BothSides;
  } else if (nu > lim.nu_c_far) {
    add(CaseQuantity::Nu, CaseRelation::Greater, CaseBound::NuCFar,
        lim.nu_c_far);
    byMoment(CaseBound::MuFar, lim.mu_far, DesignCase::AllCompressed);
  } else {
    add(CaseQuantity::Nu, CaseRelation::AtMost, CaseBound::NuCNear,
        lim.nu_c_near);
    byMoment(CaseBound::MuNear, lim.mu_near, DesignCase::AllInTension);
  }
  return d;
}

}  // namespace korven
