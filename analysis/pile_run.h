#pragma once
// The design run's steps along the pile: the pile model of a run's inputs,
// the analysis of one load case at its factored and characteristic loads,
// and the section as provided checked at every depth.

#include <string>

#include "analysis/axial_capacity.h"
#include "analysis/design_records.h"
#include "analysis/load_cases.h"
#include "analysis/pile_design.h"
#include "pile/pile_analysis.h"
#include "section/moment_curvature.h"
#include "section/section_model.h"

namespace korven {

// The pile, its head and its soil as the analysis takes them, with the
// stiffness of the settings (the gross section, or a factor on it); sets
// the record's Ec and EIgross.
pile::PileModel PileModelOf(const DesignInputs& in, PileRecord& pr);

// The section as provided as its stiffness sees it: the bars of the run
// with the steel area `As` (cm2), mean material values, the concrete's
// modulus `Ec` (MPa).
SectionMaterials SectionOfPile(const DesignInputs& in, double As, double Ec);

// Rounds of analysis and design of a cracked pile, and the change of the
// governing steel (a fraction) that ends them sooner.
inline constexpr int kCrackedRounds = 4;
inline constexpr double kCrackedSteelTolerance = 0.005;

// Case `c` along the pile (of bending stiffness EI, kN.m2): at gamma_f
// times its loads for the moments and shears, at its loads for the head's
// deflection, into c.pile. The reason it has no answer, or empty.
std::string AnalyseCase(const pile::PreparedPile& pile,
                        const pile::SectionStiffness& factoredStiffness,
                        const pile::SectionStiffness& stiffness, double EI,
                        double gammaF, char sep, CaseDesign& c);

// The section with the ratio `rho` (the section model `m` set up with the
// run's design values and bars) at every node of the case's factored
// analysis, under N(z) and M(z): c.pile's axial forces, utilisations and
// the largest.
//
// The resisting moment on each side is a concave function of N (the
// interaction boundary is convex), so between two axial forces it lies
// above the chord of the two: the chord through MRd at a few axial forces
// bounds it from below. A node whose moment is well inside the bound,
// |M(z)| / bound <= kExactAbove, is carried and keeps that ratio; the
// others are searched: their utilisation along the ray through the load,
// as every design is checked.
void CheckAlongPile(const AxialCapacity& axial, double gammaF, double rho,
                    SectionModel& m, CaseDesign& c);

}  // namespace korven
