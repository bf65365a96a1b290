#pragma once
// The pile along its length in the design run: the p-y analysis of every
// load case, at the factored loads for the moments and shears that design
// the section, and at the characteristic loads for the head's deflection;
// the axial force down the pile, and the section as provided checked at
// every depth.

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "analysis/lateral_settings.h"
#include "analysis/soil_profile.h"
#include "pile/pile_analysis.h"

namespace korven {

// The springs of one layer as the analysis took them, for the report.
struct LayerSprings {
  double top = 0.0;     // m below the ground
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
  // utilisation of the section as provided there (1 on its boundary).
  // Above 0.97 it is the utilisation along the ray through (N(z), M(z)),
  // as every design is checked; below, |M(z)| over a lower bound of the
  // moment the section resists at N(z), which may be a little high.
  std::vector<double> N;
  std::vector<double> utilisation;
  double checkedRatio = -1.0;  // the steel ratio they were checked with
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
  double crackedDepth = 0.0;    // m, the deepest moment at Mcr or more
  double anchorage = 0.0;       // m, the bars' anchorage length
  // What a run said of the analysis shown beside the program's rule: a
  // larger moment than the rule's, a depth the section does not carry, or
  // why the analysis has no answer.
  std::vector<std::string> messages;
  // The governing case's head load against its head deflection, by load
  // steps up to the design load: (H kN, y mm).
  std::vector<std::array<double, 2>> loadDeflection;
};

// The depth at which the report's table of the pile lists its values, m.
std::vector<double> PileTableDepths(double length);

}  // namespace korven

namespace korven {

struct AxialCapacity;

// The springs of the soil profile along a pile, into `record`: each layer
// with its family (given, else chosen by its strength and the water
// table; a chosen layer the water table crosses is split there), its
// strength with the shaft's SPT-to-cohesion ratio `alphaShaft` where it
// comes from N, its eps50 and effective weight.
void SetPileSprings(const SoilProfile& soil, double alphaShaft,
                    PileRecord& record);

// The design axial force down the pile at the depths `z` (m below the
// ground; above it the head's), into `N`: `Nd` at the head, shed to the
// shaft in proportion to its resistance above each depth, Nd (1 - Psh(z) /
// (Psh + Pp)); a pile in tension sheds it to the shaft alone.
void AxialForceAlong(const AxialCapacity& axial, double Nd,
                     const std::vector<double>& z, std::vector<double>& N);

// The basic anchorage length of a bar of `diameter` mm, m (EN 1992-1-1
// 8.4.3): lb,rqd = (diameter / 4) fyd / fbd with fbd = 2.25 fctd (8.4.2,
// good bond, diameter up to 32 mm) and fctd = fctk,0.05 / gamma_c, fctk,0.05
// = 0.7 fctm; 0 for no bar.
double AnchorageLength(int diameter, double fck, double fyk, double gammaC,
                       double gammaS);

// The depth (m below the ground) below which the moment of every case in
// `cases` stays under `Mcr` (kN.m); 0 where it never reaches it.
double CrackedDepth(const std::vector<const pile::PileResponse*>& cases,
                    double Mcr);

}  // namespace korven
