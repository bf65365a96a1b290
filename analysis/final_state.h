#pragma once
// The design of the section made checkable: the strain state behind the
// ratio the load asks for, level by level of bars with their forces and
// moments, the concrete's resultant and the sums against the design loads;
// and the comparisons of the reduced loads with the interaction limits
// that chose the design case.
//
// Everything is measured from the edge the design moment compresses
// (depths y below it), as the section model designs it: a negative moment
// is designed on the mirrored section. Forces are compression positive.
// Lever arms z and moments are about the centre of the section, z positive
// towards the edge a positive moment compresses, so that a level's moment
// is F z and the sums stand against NSd and MSd with their signs.

#include <string>
#include <vector>

#include "analysis/design_run.h"
#include "analysis/load_cases.h"
#include "section/section_model.h"

namespace korven {

// What stands behind the designed ratio.
enum class FinalStateKind {
  Strains,  // a balanced strain state found by the searches (or the scan)
  Uniform,  // pure compression by formula: the whole section at 2 per mille
  Tension,  // pure tension by formula: every bar at the steel limit
  None,     // no strain state: no load, or the concrete alone carries it
};

// One bar of the layout as drawn.
struct FinalStateBar {
  int number = 0;      // 1 .. Sb, clockwise from the compressed edge
  double angle = 0.0;  // rad, clockwise from the direction of the
                       // compressed edge, 0 <= angle < 2 pi
};

// One level of bars in the final state.
struct FinalStateLevel {
  int barCount = 0;          // 1 or 2
  std::vector<int> bars;     // their numbers, ascending
  double depth = 0.0;        // cm below the compressed edge
  double eps = 0.0;          // per mille, compression positive
  double stress = 0.0;       // kN/cm2, sign of eps
  double force = 0.0;        // kN: barCount * barArea * stress
  double lever = 0.0;        // z, cm
  double moment = 0.0;       // kN.cm: force * lever
};

struct FinalState {
  FinalStateKind kind = FinalStateKind::None;
  RatioBasis basis = RatioBasis::NoLoad;
  DesignCase designCase = DesignCase::None;

  double D = 0.0;      // cm
  double cover = 0.0;  // d', cm
  double Ac = 0.0;     // cm2, with the program's pi
  double fcd = 0.0;    // kN/cm2
  double fyd = 0.0;    // kN/cm2
  double epsYd = 0.0;  // per mille
  double epsUd = 0.0;  // per mille: the steel limit of domains 1-2
  int Sb = 0;
  // The designed ratio and the steel it asks for, spread over the Sb bars.
  double rho = 0.0;
  double AsReq = 0.0;    // cm2, rho Ac
  double barArea = 0.0;  // cm2, AsReq / Sb

  // The strain line, where kind is Strains: the neutral-axis depth over D
  // (xi <= 0: all in tension; xi > 1: all compressed), the strains of the
  // compressed and of the far edge (depth D), per mille. Uniform: 2 and 2
  // with no neutral axis; Tension: the steel limit throughout.
  double xi = 0.0;
  double eps_c = 0.0;
  double epsFarEdge = 0.0;
  bool hasNeutralAxis = false;  // kind Strains
  double neutralAxisDepth = 0.0;  // cm, xi D

  // The bars as laid out, and their levels from the compressed edge down
  // (empty for kind None).
  std::vector<FinalStateBar> bars;
  std::vector<FinalStateLevel> levels;
  // The concrete's resultant by the model's own closed form: nu_c Ac fcd,
  // its lever about the centre and its moment.
  double nu_c = 0.0;  // of the state, reduced
  double mu_c = 0.0;  // about the compressed edge, reduced
  double concreteForce = 0.0;   // kN
  double concreteLever = 0.0;   // z, cm (0 without a resultant)
  double concreteMoment = 0.0;  // kN.cm

  double NSd = 0.0;  // kN
  double MSd = 0.0;  // kN.cm
  double sumN = 0.0;  // kN, concrete and bars
  double sumM = 0.0;  // kN.cm
  double residualN() const { return sumN - NSd; }
  double residualM() const { return sumM - MSd; }
};

// The final state of one case's section design on the section of `in`.
FinalState FinalStateOf(const DesignInputs& in, const SectionRecord& rec,
                        DesignCase designCase);
// The governing case's, of a completed run (an empty one otherwise).
FinalState GoverningFinalState(const RunOutcome& outcome);

// ---- the states behind the interaction limits ---------------------------

// One strain state of a limit of the case: the neutral axis, the edge
// strain, the concrete's resultant and the steel's lever, all reduced as
// the section model has them.
struct LimitState {
  double xi = 0.0;     // neutral-axis depth over D
  double eps_c = 0.0;  // per mille at the compressed edge
  double nu_c = 0.0;   // the concrete's force
  double mu_c = 0.0;   // its moment about the compressed edge
  // The lever of the bars' resultant below the compressed edge, over D;
  // none where their stresses sum to nothing (a couple).
  bool couple = false;
  double y_s = 0.0;
  double mu_cs = 0.0;  // mu_c - nu_c y_s, the limit's moment term
};

// The states the limits of one case's design were computed from, on the
// side that puts its moment positive: the neutral axis through the far bars
// (xi = 1 - d'/D) and at the near bar depth (xi = d'/D), each with the
// bars taking nu - nu_c whatever their area; and the plain section's state
// whose concrete alone carries nu, where 0 < nu < 1, as its search left it.
struct LimitStates {
  LimitState far;
  LimitState near;
  bool plain = false;  // 0 < nu < 1: the search for the plain section ran
  LimitState plainState;
};
LimitStates LimitStatesOf(const DesignInputs& in, const SectionRecord& rec);

// ---- the comparisons that chose the design case ------------------------

enum class CaseQuantity {
  Nu,  // the reduced axial force
  Mu,  // the reduced moment on the side that puts it positive, |mu|
};
enum class CaseBound {
  Zero,
  One,
  NuCFar,   // nu_c with the neutral axis through the far bars
  NuCNear,  // nu_c with the neutral axis at the near bar depth
  MuFar,
  MuNear,
  Mu0,  // moment of the unreinforced section
};
enum class CaseRelation { Less, AtMost, AtLeast, Greater };

// "quantity relation bound", e.g. nu > nu_c,far, with both values.
struct CaseComparison {
  CaseQuantity quantity = CaseQuantity::Nu;
  CaseRelation relation = CaseRelation::Greater;
  CaseBound bound = CaseBound::Zero;
  double value = 0.0;       // of the quantity
  double boundValue = 0.0;  // of the bound
};

// The comparisons, in the order the classification makes them, that lead
// to the case of (nu, mu) under `lim` (ClassifyCase's rules): a band of
// nu between two bounds is two comparisons, the lower bound first. `mu` as
// the record holds it: a negative moment is designed on the mirrored
// section, where its magnitude is compared.
struct CaseDecision {
  DesignCase designCase = DesignCase::None;
  std::vector<CaseComparison> comparisons;
};
CaseDecision DecideCase(double nu, double mu, const InteractionLimits& lim);

}  // namespace korven
