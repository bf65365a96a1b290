#pragma once
// The reinforced-concrete model of the circular pile section at the ultimate
// limit state (parabola-rectangle concrete, elastic-perfectly plastic steel,
// strain domains), and the design of its longitudinal and shear steel.
//
// Conventions used by every function of this library:
//  - strains in per mille, compression positive, tension negative;
//  - steel stresses in kN/cm2 with the sign of their strain;
//  - depths as ratios of the diameter D, from the compressed edge (0) to the
//    far edge (1); a positive moment compresses the edge depths are measured
//    from;
//  - xi is the neutral-axis depth over D (xi <= 0: all in tension, xi > 1:
//    all compressed); eps_far is the strain at the far edge;
//  - nu = N/(Ac*fcd), mu = M/(Ac*fcd*D) are reduced loads; rho = As/Ac.
//
// Equilibrium of a strain state reinforced with the ratio rho:
//    nu           = nu_c + rho*sigma_m/fcd
//    0.5*nu - mu  = mu_c + rho*sigma_my/fcd       (moments about the edge)
//
// Everything works on one SectionModel per design run; the searches
// overwrite its strain state at every trial.

#include <array>
#include <functional>

namespace korven {

// The rounded pi that every published result of this program uses,
// deliberately not std::numbers::pi.
inline constexpr double kPi = 3.141593;
// Tolerance of the searches and of the "counts as zero" test of sigma_m.
inline constexpr double kTolerance = 0.0001;
// Depth ratio of the section centre, where the axial force acts.
inline constexpr double kReferenceDepth = 0.5;
// The level table holds at most 20 levels, i.e. 39 bars.
inline constexpr int kMaxLevels = 20;
// Lever of the steel resultant when the mean bar stress counts as zero.
inline constexpr double kInfiniteLever = 9.999999E+37;
// Largest unbalance of either equilibrium equation, in reduced units, that a
// designed ratio may leave. The searches stop on a residual within
// kTolerance; where the force search hands over to the moment residual the
// force equation can be off by that residual over the steel lever (< 1).
inline constexpr double kEquilibriumTolerance = 5.0 * kTolerance;
// Every stepped search gives up after this many trials.
inline constexpr int kMaxTrials = 10000;
// Case "A" with a reduced moment |mu| below this is designed as pure
// compression: the whole section at 2 per mille, the moment neglected.
inline constexpr double kNeglectedMoment = 0.005;

// One horizontal level of bars; level 1 is the one farthest from the
// compressed edge.
struct BarLevel {
  int barCount = 0;         // 1 or 2
  double angle = 0.0;       // rad, from the direction of the compressed edge
  double depthRatio = 0.0;  // depth / D below the compressed edge
  double eps = 0.0;         // per mille, compression positive
  double stress = 0.0;      // kN/cm2, sign of eps
};

struct InteractionLimits {
  double nu_c_far = 0.0;   // nu_c with the neutral axis through the far bars
  double nu_c_near = 0.0;  // nu_c with the neutral axis at depth delta
  double mu_far = 0.0;     // mu_R at xi = 1 - delta under the design nu
  double mu_near = 0.0;    // mu_R at xi = delta
  double mu_0 = 0.0;       // moment of the unreinforced section under nu
};

// The reinforcement case of a load pair.
enum class DesignCase {
  None,           // not classified (a run that stopped before the section)
  AllInTension,   // "E": every bar in tension
  BothSides,      // "C": bars in tension and in compression
  AllCompressed,  // "A": the whole section compressed
  NoSteelNeeded,  // "O": the concrete alone carries the load
};
// The letter a report shows for the case: 'E', 'C', 'A' or 'O' (a blank
// for None).
char CaseLetter(DesignCase c);

// The searches of the section design, as their trials report them.
enum class TrialSearch {
  Force,          // the xi search on the force residual
  Moment,         // the xi search on the moment residual
  FarStrain,      // the far-edge strain search of case "A"
  PlainConcrete,  // the neutral axis of the unreinforced section
};

// What a search reports of one trial evaluation (for tests and tracing).
struct TrialRecord {
  TrialSearch search = TrialSearch::Force;
  double p = 0.0;  // trial parameter (xi or eps_far)
  double r = 0.0;  // residual at p
};

struct SectionModel {
  // Design values of the run.
  double D = 0.0;         // cm
  double fcd = 0.0;       // kN/cm2
  double fyd = 0.0;       // kN/cm2
  double Es = 20000.0;    // kN/cm2
  double eps_yd = 0.0;    // per mille
  double sigma_s2 = 0.0;  // kN/cm2, steel stress at +2 per mille
  double eps_ud = 0.0;    // %, design strain limit of the steel as typed
  double delta = 0.0;     // d'/D
  double Sb = 0.0;        // number of bars, as typed
  double an = 0.0;        // Sb/2 + 1; level loops run while i <= an
  int levelCount = 0;     // whole number of levels filled
  std::array<BarLevel, kMaxLevels> levels{};  // levels[i - 1] is level i

  // Reduced design loads.
  double nu = 0.0;
  double mu = 0.0;

  // Current strain state and its concrete resultant.
  double xi = 0.0;
  double eps_c = 0.0;   // per mille at the compressed edge
  double kappa = 0.0;   // per mille per unit of depth ratio
  double nu_c = 0.0;
  double mu_c = 0.0;

  // Section response of the current state.
  double sigma_m = 0.0;      // mean bar stress, 0 when it counts as zero
  double sigma_m_raw = 0.0;  // the same before the zero rule
  double sigma_my = 0.0;     // first moment of bar stresses about the edge / Sb
  double y_s = 0.0;          // lever of the steel resultant
  double mu_cs = 0.0;        // mu_c - nu_c*y_s (kept when sigma_m counts as 0)
  double nu_c_mid = 0.0;     // nu_c with xi = 0.5, once per run

  InteractionLimits limits;
  DesignCase designCase = DesignCase::None;

  // Number of strain states evaluated in this run (all searches).
  long evaluations = 0;
  // Optional observer of every search trial.
  std::function<void(const TrialRecord&)> onTrial;
};

// ---- bar layout and steel law ----------------------------------------

// fyd = fyk/gamma_s/10, eps_yd = 1000*fyd/Es, sigma_s2 = SteelStress(+2).
void SetSteelDesignValues(SectionModel& m, double fyk, double gamma_s,
                          double Es);
// Elastic-perfectly plastic law of class A steel: kN/cm2 for eps per mille.
double SteelStress(const SectionModel& m, double eps);
// The same law with the design values of a run held apart, for the level
// loops.
struct SteelLaw {
  double Es = 0.0;
  double fyd = 0.0;
  double eps_yd = 0.0;
  // Class A steel: no strain limit of its own, the domains bound the strain.
  // Yielding at |eps| >= eps_yd (> 0); elastic below, where Es * eps / 1000
  // of a negative strain is exactly the negated stress of its magnitude
  // (+ 0.0 gives a zero strain the stress +0).
  double Stress(double eps) const {
    if (eps >= eps_yd) return fyd;
    if (eps <= -eps_yd) return -fyd;
    return Es * eps / 1000.0 + 0.0;
  }
};
inline SteelLaw SteelLawOf(const SectionModel& m) {
  return SteelLaw{m.Es, m.fyd, m.eps_yd};
}
// Fills bar count, angle and depth ratio of the levels for Sb bars (1..39)
// on the circle at the cover ratio delta.
void LayOutBars(SectionModel& m, double Sb, double delta);

// ---- strain state by domain ------------------------------------------

// Limit between the steel pivot (domains 1-2) and the concrete pivot.
double XiLim(const SectionModel& m);
// Strain and stress of every level for the neutral axis xi.
void BarStrains(SectionModel& m, double xi);
// Sets eps_c, kappa, nu_c, mu_c (and rewrites xi as eps_c/kappa).
void StateFromXi(SectionModel& m, double xi);
// The same from the strain at the far edge (eps_far < 2).
void StateFromFarStrain(SectionModel& m, double eps_far);
// Domain-5 neutral axis for 0 < eps_far < 2.
double XiFromFarStrain(double eps_far);

// ---- concrete compression resultant ----------------------------------

struct ConcreteForce {
  double nu_c = 0.0;
  double mu_c = 0.0;  // about the compressed edge
};
// Closed-form resultant of the parabola-rectangle stresses over the circle
// for the edge strain eps_c and gradient kappa. Writes eps_c/kappa to xi
// where the state defines it; a zero kappa gives a zero resultant.
ConcreteForce ConcreteResultant(double eps_c, double kappa, double& xi);

// ---- section response ------------------------------------------------

// Steel sums of the current xi: sigma_m, sigma_my, y_s, mu_cs.
void SectionResponse(SectionModel& m);
// nu_c_mid: the concrete force alone with the neutral axis at mid-depth.
void MidDepthConcreteForce(SectionModel& m);
// nu*(0.5 - y_s) - mu_cs: the moment the current state resists under nu.
double MomentResisted(const SectionModel& m, double nu);

// ---- interaction limits and case -------------------------------------

InteractionLimits ComputeLimits(SectionModel& m, double nu);
double PlainConcreteMoment(SectionModel& m, double nu);
DesignCase ClassifyCase(double nu, double mu, const InteractionLimits& lim);

// ---- reinforcement ratio ---------------------------------------------

enum class RatioStatus {
  Found,    // rho >= 0 satisfies both equilibrium equations (or no steel)
  NoRatio,  // no strain state of the case gives a ratio >= 0
};
// How a designed ratio was obtained: what it rests on.
enum class RatioBasis {
  NoLoad,              // nu = mu = 0: no search, no steel asked for
  Steps,               // a balanced strain state found by the stepped searches
  Scan,                // a balanced strain state found by the sign-change
                       // scan (or its extreme state of the force's sign)
  UniformCompression,  // pure compression: the whole section at 2 per mille
  MomentNeglected,     // case "A" with 0 < |mu| < kNeglectedMoment, designed
                       // as pure compression
  AllYielding,         // pure tension: every bar yielding
  ConcreteAlone,       // the concrete alone carries the load: no steel
};
// A strain state stands behind the ratio: xi, eps_c and eps_far are set.
inline bool HasStrainState(RatioBasis basis) {
  return basis == RatioBasis::Steps || basis == RatioBasis::Scan;
}
struct RatioResult {
  RatioStatus status = RatioStatus::Found;
  RatioBasis basis = RatioBasis::NoLoad;
  double rho = 0.0;
  // The final strain state where one stands behind the ratio, measured from
  // the edge the moment compresses: neutral-axis depth over D, strain of
  // that edge and of the far bars (depth 1 - delta), per mille.
  double xi = 0.0;
  double eps_c = 0.0;
  double eps_far = 0.0;
};
// Reverses the depth ratios of the level table and negates m.mu.
void MirrorSection(SectionModel& m);
// Largest unbalance of the two equilibrium equations of the current state
// reinforced with rho (steel sums taken before the zero rule).
double EquilibriumError(const SectionModel& m, double rho);
// Largest unbalance that a ratio designed for the reduced axial force nu may
// leave: kEquilibriumTolerance, or, for a load so large that the rounded pi
// alone leaves more, the residual moment the rounded bar depths give it.
double EquilibriumTolerance(double nu);
// The section design of one load pair m.nu, m.mu (after nu_c_mid is set):
// limits, plain-concrete moment, case and ratio, no search for a zero load.
// A negative moment only compresses the other edge, so it is designed on the
// mirrored section with -mu; both are restored before it returns.
RatioResult DesignSectionRatio(SectionModel& m);
// The same with the sign-change scan alone, which solves both equations to
// the precision of the numbers: for a load whose stepped searches stopped
// within their tolerance on a ratio whose section still falls short of the
// load by more than that (materials far from the program's defaults can
// amplify the unbalance they leave).
RatioResult DesignSectionRatioPrecisely(SectionModel& m);

// ---- longitudinal and shear reinforcement ----------------------------

struct ReinforcementResult {
  double As = 0.0;        // cm2, not below As,min
  double AsRequired = 0.0;  // cm2, rho Ac: what the load asks for
  double AsMin = 0.0;     // cm2, the larger of the two below
  double AsMinByForce = 0.0;  // cm2, 0.10 NSd / fyd
  double AsMinByArea = 0.0;   // cm2, 0.002 Ac
  double AswPerS = 0.0;   // cm2 per cm of pile
  double rhoShown = 0.0;  // As/Ac
  double Hd = 0.0;        // kN
  double VRdmax = 0.0;    // kN
  double sigmaCp = 0.0;   // kN/cm2, mean axial stress, at most 2 fcd
  double VRdc = 0.0;      // kN
  double Vd = 0.0;        // kN, the shear the stirrups take: max(|Hd|, VRdc)
  bool ratioAboveMax = false;    // rho > 0.04
  bool shearAboveCrushing = false;  // Hd > VRdmax
};
ReinforcementResult ReinforcementAreas(double rho, double Ac, double D,
                                       double NSd, double fcd, double fyd,
                                       double H, double gamma_f);

}  // namespace korven
