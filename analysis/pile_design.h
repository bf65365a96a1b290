#pragma once
// The pile along its length in the design run: the p-y analysis of every
// load case, at the factored loads for the moments and shears that design
// the section, and at the characteristic loads for the head's deflection;
// the axial force down the pile, and the section as provided checked at
// every depth.

#include <array>
#include <string>
#include <vector>

#include "analysis/lateral_settings.h"
#include "analysis/soil_profile.h"
#include "pile/pile_analysis.h"

namespace korven {

// The springs of one layer as the analysis took them, for the report.
struct LayerSprings {
  pile::PyFamily family = pile::PyFamily::SoftClay;
  bool chosen = false;  // chosen by the rule, not given
  double su = 0.0;      // kPa
  double eps50 = 0.0;
  double gamma = 0.0;   // kN/m3, effective
  double k = 0.0;       // kN/m3, 0 where the family takes none
};

// The analysis of one load case along the pile.
struct PileCaseAnalysis {
  bool analysed = false;  // false: the analysis did not run for this case
  pile::PileResponse factored;        // gamma_f times the case's loads
  pile::PileResponse characteristic;  // the case's loads
  // At the nodes of `factored`: the design axial force (kN, compression
  // positive), falling down the pile as the shaft takes its share, and the
  // utilisation of the section as provided under it and M(z).
  std::vector<double> N;
  std::vector<double> utilisation;
  double maxUtilisation = 0.0;
  double maxUtilisationDepth = 0.0;  // m below the ground
  double EI = 0.0;  // kN.m2, the stiffness the analysis took (cracked:
                    // the secant at the largest moment)
};

// What the run's record keeps of the analysis as a whole.
struct PileRecord {
  bool analysed = false;
  LateralSettings settings;
  pile::SoilSprings springs;          // the layers as the springs see them
  std::vector<LayerSprings> layers;   // one per layer of the soil profile
  double Ec = 0.0;        // MPa, the concrete's modulus
  double EIgross = 0.0;   // kN.m2
  double tolerance = 0.0;
  int elements = 0;
  // Which moment designed the section: the program's rule or the
  // analysis's (Envelope names the larger).
  bool analysisGoverns = false;
  // The cage: the length from the head down to where the moment stays
  // below the cracking moment and the minimum steel suffices, m (the
  // whole pile where it never does).
  double cageLength = 0.0;
  double crackingMoment = 0.0;  // kN.m, of the gross section
  // The governing case's head load against its head deflection, by load
  // steps up to the design load: (H kN, y mm).
  std::vector<std::array<double, 2>> loadDeflection;
};

// The depth at which the report's table of the pile lists its values, m.
std::vector<double> PileTableDepths(double length);

}  // namespace korven
