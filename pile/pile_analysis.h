#pragma once
// A laterally loaded pile as a beam on nonlinear soil springs:
//
//     EI y'''' + P y'' + p(y, z) = 0
//
// solved along the whole pile for one load case, with the axial load's
// second-order effect (P-delta). The soil's reaction p(y, z) comes from the
// p-y curve of the layer at depth z.
//
// Units: m, kN, kPa, kN.m, rad. Depth z is measured down from the ground
// surface; a head standing above the ground (stick-up) is at z = -stickUp.
// Signs: y, H and the head moment M are positive in one sense (a positive M
// turns the head the way a positive H pushes it); P is compression
// positive. Standard library only.

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korven::pile {

// ---- p-y curves -------------------------------------------------------

enum class PyFamily {
  Linear,                // p = k z y (k the modulus of subgrade reaction)
  SoftClay,              // Matlock (1970), static
  SoftClayCyclic,        // Matlock (1970), cyclic
  StiffClayWater,        // Reese, Cox and Koop (1975), static
  StiffClayWaterCyclic,  // Reese, Cox and Koop (1975), cyclic
  StiffClayDry,          // Welch and Reese (1972), static
  ApiClay,               // API RP 2GEO clay, static
};
inline constexpr int kPyFamilyCount = 7;
// The names a soil table and korven-calc use: "linear", "soft-clay",
// "soft-clay-cyclic", "stiff-clay-water", "stiff-clay-water-cyclic",
// "stiff-clay-dry", "api-clay".
std::string_view PyFamilyName(PyFamily family);
// The family of a name (exact, lower case); none for any other text.
std::optional<PyFamily> PyFamilyFromName(std::string_view name);
// The family of a layer whose family is not given: soft clay below
// kStiffClayStrength, else stiff clay below or above the water table.
inline constexpr double kStiffClayStrength = 50.0;  // kPa
PyFamily ChooseFamily(double su, bool belowWater);

// One layer of the soil as the springs see it.
struct PyLayer {
  double top = 0.0;      // m below the ground surface; the first at 0
  PyFamily family = PyFamily::SoftClay;
  double su = 0.0;       // kPa, undrained shear strength
  double eps50 = 0.0;    // strain at half the peak strength
  double gamma = 0.0;    // kN/m3, effective unit weight below the water
                         // table (above it the layer weighs gamma + 9.81)
  double k = 0.0;        // kN/m3: the modulus of subgrade reaction of a
                         // linear layer; of the stiff clay below water the
                         // initial modulus (0: from su by the published
                         // table). The other clays do not use it.
  double kConstant = 0.0;  // kN/m2: a linear layer with k == 0 has the
                           // modulus kConstant at every depth (p =
                           // kConstant y), the constant-modulus foundation
                           // of the closed-form solutions
};

struct SoilSprings {
  std::vector<PyLayer> layers;  // from the surface down; the last goes on
  double waterTable = 0.0;      // m below the ground surface
};

// The p-y curve at one depth: p in kN/m of pile for y in m (odd in y).
struct PyCurve {
  PyFamily family = PyFamily::SoftClay;
  double z = 0.0;        // m below the ground surface
  double D = 0.0;        // m
  double su = 0.0;       // kPa
  double eps50 = 0.0;
  double sigmaV = 0.0;   // kPa, effective vertical stress at z
  double k = 0.0;        // kN/m3 as the curve uses it
  double pu = 0.0;       // kN/m, ultimate resistance (of the stiff clay
                         // below water pc, the published pc of the curve;
                         // infinite for a linear layer)
  double y50 = 0.0;      // m (of the stiff clay below water eps50 D)
  double A = 0.0;        // stiff clay below water: A_s (static) or A_c
                         // (cyclic) at z / D
  double zr = 0.0;       // m, soft clay cyclic: the depth below which the
                         // cyclic curve does not fall past 3 y50
  // The curve's straight start p = kInitial y for |y| <= yInitial: the
  // power curves' infinite initial slope replaced by the secant to the
  // curve at yInitial = 0.01 y50; the straight first segment of the API
  // table; the whole of a linear curve (yInitial infinite). Of the stiff
  // clay below water kInitial = k z and p = min(k z y, curve) (yInitial
  // 0).
  double kInitial = 0.0;  // kN/m2
  double yInitial = 0.0;  // m
  double p(double y) const;        // soil reaction
  double tangent(double y) const;  // dp/dy, kN/m2 (>= 0 but where the
                                   // stiff clay below water softens)
  double secant(double y) const;   // p/y, kN/m2 (the initial slope at 0)
  // p and tangent at once (the power curves' slopes are made of p).
  void evaluate(double y, double& p, double& tangent) const;
  double pMax() const;  // kN/m, the largest p at any y (infinite: linear)
};
// Effective vertical stress (kPa) at depth z (>= 0): the layers above z,
// each gamma below the water table, gamma + 9.81 above it.
double EffectiveStress(const SoilSprings& soil, double z);
// The index of the layer at depth z: the last whose top is at or above z.
int LayerAt(const SoilSprings& soil, double z);
// The curve at depth z (>= 0) of a pile of diameter D in `soil`.
PyCurve CurveAt(const SoilSprings& soil, double D, double z);

// ---- the pile ---------------------------------------------------------

enum class HeadFixity {
  Free,              // H and M applied
  Fixed,             // rotation zero (H applied)
  RotationalSpring,  // a spring kr resisting the head's rotation, plus
                     // the applied M: the moment in the pile at the head
                     // is M + kr theta (theta = dy/dz, negative where a
                     // positive M turns the head)
};

struct PileModel {
  double D = 0.0;          // m
  double length = 0.0;     // m below the ground surface
  double stickUp = 0.0;    // m of free pile above the ground (>= 0)
  double EI = 0.0;         // kN.m2, the elastic bending stiffness
  HeadFixity head = HeadFixity::Free;
  double rotationalStiffness = 0.0;  // kN.m/rad, RotationalSpring only
  SoilSprings soil;
  int elements = 0;        // beam elements, equal along the stick-up
                           // and along the embedded length, shared by
                           // their lengths; 0: the library's choice (nodes
                           // on the layer boundaries, elements at most
                           // D / 2, length / 10 and 1 / (40 beta) long,
                           // beta of the stiffest initial spring); at
                           // most kMaxElements
};
inline constexpr int kMaxElements = 2000;

struct PileLoads {
  double H = 0.0;  // kN at the head
  double M = 0.0;  // kN.m at the head
  double P = 0.0;  // kN, compression positive (P-delta)
};

// How the bending stiffness falls as the section cracks and yields: the
// secant EI (kN.m2) at a moment |M| kN.m; empty: EI throughout. A moment
// reaching `momentCapacity` (kN.m) is a plastic hinge.
struct SectionStiffness {
  std::function<double(double)> secantEI;
  double momentCapacity = std::numeric_limits<double>::infinity();
};

struct SolveOptions {
  // Converged when the largest change of deflection in an iteration is
  // below tolerance * (largest |y| + D * 1e-6), and the unbalanced spring
  // force below tolerance * (|H| + |M| / D + 1 kN).
  double tolerance = 1e-6;
  int maxIterations = 100;  // 1 to 100 000
  // A head deflection past this is refused (m); 0: D.
  double headDeflectionLimit = 0.0;
};

enum class PileStatus {
  Converged,
  NotConverged,    // the iteration did not meet the tolerance
  DeflectionLimit, // the head moved past SolveOptions::headDeflectionLimit
  SoilFails,       // the soil cannot hold the load (its ultimate
                   // resistance is reached along the whole pile)
  Unstable,        // the axial load buckles the pile on its springs
  BadInput,        // a dimension, stiffness or layer cannot be computed
};

struct PileResponse {
  PileStatus status = PileStatus::BadInput;
  std::string message;  // why it failed, in the engineer's words, without
                        // the load case (the caller names it); empty
  int iterations = 0;
  // At the nodes, head first: depth (m), deflection (m), rotation (rad,
  // dy/dz with z down: negative at the head under a positive H), moment
  // (kN.m, EI y'' from the element end forces: positive under a positive
  // H, M at the head itself), shear (kN, dM/dz: H at the head, the part
  // of a node's spring above the node taken off), soil reaction (kN/m,
  // resisting: opposite to y; the node's spring force over the length of
  // soil its share holds, 0 above the ground).
  std::vector<double> z, y, theta, M, V, p;
  double headDeflection = 0.0;  // m
  double headRotation = 0.0;    // rad
  double maxMoment = 0.0;       // kN.m, the moment of largest magnitude
  double maxMomentDepth = 0.0;  // m below the ground surface
  double maxShear = 0.0;        // kN, likewise
  double maxShearDepth = 0.0;
  // Depths (m) where the moment reached SectionStiffness::momentCapacity.
  std::vector<double> hinges;
  bool converged() const { return status == PileStatus::Converged; }
};

PileResponse AnalysePile(const PileModel& model, const PileLoads& loads,
                         const SectionStiffness& stiffness = {},
                         const SolveOptions& options = {});

// The head's load-deflection curve: the loads scaled by steps/steps,
// 1/steps ... 1, each analysed from the last. Pairs (fraction, head
// deflection m); it stops at the first step that fails.
std::vector<std::array<double, 2>> HeadLoadDeflection(
    const PileModel& model, const PileLoads& loads, int steps,
    const SectionStiffness& stiffness = {}, const SolveOptions& options = {});

// A pile meshed and given its springs once, for several analyses on it:
// the load cases of one pile, its factored and characteristic loads, a
// load-deflection curve. Each analysis is AnalysePile's (the same mesh,
// the same answer) without making the mesh and the springs again.
class PreparedPile {
 public:
  explicit PreparedPile(const PileModel& model,
                        const SolveOptions& options = {});
  ~PreparedPile();
  PreparedPile(PreparedPile&&) noexcept;
  PreparedPile& operator=(PreparedPile&&) noexcept;

  // AnalysePile(model, loads, stiffness, options). `start`, a response of
  // this pile (the same nodes), starts the iteration from its deflections
  // and moments times `startScale` (the answer is the same to the
  // tolerance, in fewer iterations where the start is near it); a
  // response of other nodes is ignored.
  PileResponse Analyse(const PileLoads& loads,
                       const SectionStiffness& stiffness = {},
                       const PileResponse* start = nullptr,
                       double startScale = 1.0) const;
  // HeadLoadDeflection(model, loads, steps, stiffness, options).
  std::vector<std::array<double, 2>> LoadDeflection(
      const PileLoads& loads, int steps,
      const SectionStiffness& stiffness = {}) const;

 private:
  struct Data;  // the mesh, the springs, the options
  std::unique_ptr<Data> data_;
};

}  // namespace korven::pile
