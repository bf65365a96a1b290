// The pile as Hermite beam-column elements on nonlinear springs, solved by
// Newton-Raphson with the springs' tangent stiffness.

#include "pile/pile_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "pile/band_matrix.h"
#include "pile/beam.h"

namespace korven::pile {

namespace {

// Iterations after which the secant stiffness of a cracking section is
// taken in relaxed steps.
constexpr int kSecantRelaxAfter = 10;

constexpr double kInf = std::numeric_limits<double>::infinity();
// 2-point Gauss abscissa on -1..1 (exact for a cubic).
constexpr double kGauss = 0.57735026918962576;
// A deflection this many diameters is taken as the iteration running away
// (the soil cannot hold the pile).
constexpr double kRunawayDiameters = 100.0;
// The library's mesh: elements at most D / 2 long and 1 / (40 beta) with
// beta from the stiffest spring, and at least this many along the
// embedded length. The springs lumped at the nodes make an error of about
// 0.5 (beta h)^2 in the head's deflection: 0.03 % at beta h = 1 / 40.
constexpr double kElementsPerBetaLength = 40.0;
// A clay's spring is meshed for beta of its secant at y50 with 20
// elements per 1 / beta, 0.125 % by the estimate above: beta h = 1 / 20 is
// 1 / (40 beta') with k' = k / 2^4. The secant at y50 stands for the
// stiffness along the upper pile under a working load; where the
// deflection is smaller the stiffer springs hold less of the load (the
// head deflection and the largest moment stay within 0.5 % of a mesh of
// 2 000 elements, the tests hold it).
constexpr double kClaySecantShare = 1.0 / 16.0;
constexpr int kMinEmbeddedElements = 10;
// The most iterations an analysis may be allowed.
constexpr int kMaxIterations = 100000;

// One spring's part of a node's share of the pile: the curve of a depth and
// the length (m) it stands for.
struct SpringPiece {
  PyCurve curve;
  double length = 0.0;
};

// The model made ready to solve: the mesh and the springs.
struct Prepared {
  std::string error;  // not empty: the input cannot be computed
  PileModel model;
  BeamColumn beam;                 // x: node depths (m), head first
  std::vector<double> share;       // m of soil in each node's share
  std::vector<double> shareAbove;  // m of it above the node
  std::vector<int> pieceStart;     // node i's pieces: [pieceStart[i], [i+1])
  std::vector<SpringPiece> pieces;
  double soilCapacity = 0.0;  // kN, sum of pMax over the pieces
  SolveOptions options;       // the options it was checked with
};

bool Finite(double v) { return std::isfinite(v); }
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }
bool NonNegative(double v) { return std::isfinite(v) && v >= 0.0; }

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

bool IsClay(PyFamily f) { return f != PyFamily::Linear; }

std::string CheckInput(const PileModel& m, const SolveOptions& o) {
  if (!Positive(m.D)) return "the pile's diameter D must be a positive number";
  if (!Positive(m.length)) {
    return "the pile's length below the ground must be a positive number";
  }
  if (!NonNegative(m.stickUp)) {
    return "the pile's height above the ground must be zero or more";
  }
  if (!Positive(m.EI)) {
    return "the pile's bending stiffness EI must be a positive number";
  }
  if (m.head == HeadFixity::RotationalSpring &&
      !NonNegative(m.rotationalStiffness)) {
    return "the head's rotational stiffness must be zero or more";
  }
  if (m.elements < 0 || m.elements > kMaxElements) {
    return "the number of elements must be 0 (the library's choice) to " +
           std::to_string(kMaxElements);
  }
  if (m.elements == 1 && m.stickUp > 0.0) {
    return "a pile standing above the ground needs at least 2 elements";
  }
  const auto& layers = m.soil.layers;
  if (layers.empty()) return "the soil has no layers";
  if (!Finite(m.soil.waterTable)) {
    return "the depth of the water table must be a number";
  }
  if (layers.front().top != 0.0) {
    return "the first layer must start at the ground surface (top 0 m)";
  }
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const PyLayer& l = layers[i];
    const std::string which = "layer " + std::to_string(i + 1);
    const int family = static_cast<int>(l.family);
    if (family < 0 || family >= kPyFamilyCount) {
      return which + " has no p-y curve of that kind";
    }
    if (!Finite(l.top) || (i > 0 && !(l.top > layers[i - 1].top))) {
      return which + " must start below the layer above it";
    }
    if (!NonNegative(l.gamma)) {
      return which + ": its unit weight must be zero or more";
    }
    if (!NonNegative(l.k) || !NonNegative(l.kConstant)) {
      return which + ": its modulus must be zero or more";
    }
    if (IsClay(l.family)) {
      if (!Positive(l.su)) {
        return which + ": its undrained shear strength su must be positive";
      }
      if (!Positive(l.eps50)) {
        return which + ": its strain eps50 must be positive";
      }
    } else if (!(l.k > 0.0) && !(l.kConstant > 0.0)) {
      return which + ": a linear layer needs its modulus k or kConstant";
    }
  }
  if (!Positive(o.tolerance)) return "the tolerance must be a positive number";
  if (o.maxIterations < 1 || o.maxIterations > kMaxIterations) {
    return "the iterations allowed must be 1 to " +
           std::to_string(kMaxIterations);
  }
  if (!NonNegative(o.headDeflectionLimit)) {
    return "the head's deflection limit must be zero or more";
  }
  return {};
}

// The library's element length: D / 2, length / 10, and 1 / (40 beta)
// with beta = (k / 4 EI)^(1/4) of the stiffest initial spring down to 5 /
// beta (below that the deflection is a few thousandths of the head's, and
// the springs there hardly matter; a spring growing with depth would
// otherwise make the whole pile as fine as its toe needs). beta and its
// depth are found together, from the whole pile's, in a few passes.
double DefaultElementLength(const PileModel& m) {
  struct Sample {
    double z = 0.0;
    double k = 0.0;  // kN/m2
  };
  // The stiffness the element length answers to: a linear spring's own;
  // a clay's secant at y50, at the (1/2)^4 that asks for half as many
  // elements per 1 / beta.
  auto stiffness = [&](double z) {
    const PyCurve c = CurveAt(m.soil, m.D, z);
    const double k = c.family == PyFamily::Linear || !(c.y50 > 0.0)
                         ? c.kInitial
                         : c.secant(c.y50) * kClaySecantShare;
    return std::isfinite(k) ? k : 0.0;
  };
  // Depths spaced evenly and more closely near the surface, and the
  // layer tops.
  std::vector<Sample> samples;
  constexpr int kSamples = 50;
  for (int j = 0; j <= kSamples; ++j) {
    const double t = static_cast<double>(j) / kSamples;
    samples.push_back({m.length * t, 0.0});
    samples.push_back({m.length * t * t, 0.0});
  }
  for (const PyLayer& l : m.soil.layers) {
    if (l.top < m.length) samples.push_back({l.top, 0.0});
  }
  for (Sample& s : samples) s.k = stiffness(s.z);
  auto betaTo = [&](double depth) {
    double kMax = depth < m.length ? stiffness(depth) : 0.0;
    for (const Sample& s : samples) {
      if (s.z <= depth) kMax = std::max(kMax, s.k);
    }
    return std::sqrt(std::sqrt(kMax / (4.0 * m.EI)));
  };
  constexpr double kDepthInBetaLengths = 5.0;
  double beta = betaTo(m.length);
  for (int pass = 0; pass < 8 && beta > 0.0; ++pass) {
    beta = betaTo(std::min(m.length, kDepthInBetaLengths / beta));
  }
  double h = std::min(0.5 * m.D, m.length / kMinEmbeddedElements);
  if (beta > 0.0) h = std::min(h, 1.0 / (kElementsPerBetaLength * beta));
  return h;
}

// Divides [a, b] into n equal elements, appending the nodes after a.
void AppendNodes(double a, double b, int n, std::vector<double>& x) {
  for (int i = 1; i <= n; ++i) x.push_back(i == n ? b : a + (b - a) * i / n);
}

// Node depths, head first. `error` is set when the mesh cannot be made.
std::vector<double> MeshNodes(const PileModel& m, std::string& error) {
  std::vector<double> x{-m.stickUp};
  if (m.elements > 0) {
    int stick = 0;
    if (m.stickUp > 0.0) {
      stick = static_cast<int>(
          std::lround(m.elements * m.stickUp / (m.stickUp + m.length)));
      stick = std::clamp(stick, 1, m.elements - 1);
    }
    if (stick > 0) AppendNodes(-m.stickUp, 0.0, stick, x);
    AppendNodes(0.0, m.length, m.elements - stick, x);
    return x;
  }
  // The segments: the stick-up, then the embedded length cut at the layer
  // boundaries, each in equal elements of at most h.
  std::vector<double> cuts;
  if (m.stickUp > 0.0) cuts.push_back(-m.stickUp);
  cuts.push_back(0.0);
  for (const PyLayer& l : m.soil.layers) {
    if (l.top > 0.0 && l.top < m.length) cuts.push_back(l.top);
  }
  cuts.push_back(m.length);
  const int segments = static_cast<int>(cuts.size()) - 1;
  if (segments > kMaxElements) {
    error = "the pile crosses more layers than the mesh can hold (" +
            std::to_string(kMaxElements) + " elements)";
    return {};
  }
  double h = DefaultElementLength(m);
  if (!(h > 0.0) || !std::isfinite(h)) h = m.length / kMinEmbeddedElements;
  // Lengthen h until the elements fit the bound (each pass cuts the count
  // by its ratio to the bound; the ceilings add at most one a segment).
  // Counted in doubles: a tiny h (a tiny D) gives counts past any integer.
  for (int pass = 0; pass < 64; ++pass) {
    double count = 0.0;
    for (int s = 0; s < segments; ++s) {
      count += std::ceil((cuts[s + 1] - cuts[s]) / h);
    }
    if (count <= kMaxElements) break;
    h *= 1.05 * count / kMaxElements;
  }
  for (int s = 0; s < segments; ++s) {
    const double len = cuts[s + 1] - cuts[s];
    int n = std::max(1, static_cast<int>(std::ceil(len / h - 1e-9)));
    if (s == 0 && m.stickUp > 0.0) n = std::max(n, 2);
    AppendNodes(cuts[s], cuts[s + 1], n, x);
  }
  if (static_cast<int>(x.size()) - 1 > kMaxElements) {
    error = "the pile needs more elements than the mesh can hold (" +
            std::to_string(kMaxElements) + ")";
    return {};
  }
  return x;
}

// The springs: each node stands for the soil from halfway to the node
// above to halfway to the node below (within the embedded length). A share
// in one layer with the node at its middle is one spring, the node's curve
// over the share's length; the half share of the head or the toe, and a
// share that a layer boundary or the ground surface cuts, is split there
// and each piece integrated by 2 Gauss points, each with the curve of its
// own depth and layer. The deflection is the node's throughout the share.
void MakeSprings(Prepared& prep) {
  const PileModel& m = prep.model;
  const std::vector<double>& x = prep.beam.x;
  const int nodes = static_cast<int>(x.size());
  prep.share.assign(nodes, 0.0);
  prep.shareAbove.assign(nodes, 0.0);
  prep.pieceStart.assign(nodes + 1, 0);
  prep.pieces.clear();
  prep.soilCapacity = 0.0;
  auto add = [&](double z, double length) {
    SpringPiece piece{CurveAt(m.soil, m.D, z), length};
    const double most = piece.curve.pMax() * length;
    prep.soilCapacity += std::isnan(most) ? 0.0 : most;
    prep.pieces.push_back(piece);
  };
  for (int i = 0; i < nodes; ++i) {
    prep.pieceStart[i] = static_cast<int>(prep.pieces.size());
    const double lo = i > 0 ? 0.5 * (x[i - 1] + x[i]) : x[i];
    const double hi = i + 1 < nodes ? 0.5 * (x[i] + x[i + 1]) : x[i];
    const double a = std::max(lo, 0.0);
    const double b = std::min(hi, m.length);
    if (!(b > a)) continue;
    prep.share[i] = b - a;
    prep.shareAbove[i] = std::clamp(x[i] - a, 0.0, b - a);
    std::vector<double> cuts{a};
    for (const PyLayer& l : m.soil.layers) {
      if (l.top > a && l.top < b) cuts.push_back(l.top);
    }
    cuts.push_back(b);
    const bool middle = i > 0 && i + 1 < nodes && a == lo && b == hi;
    if (cuts.size() == 2 && middle &&
        LayerAt(m.soil, a) == LayerAt(m.soil, x[i])) {
      add(x[i], b - a);
      continue;
    }
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double mid = 0.5 * (cuts[c] + cuts[c + 1]);
      const double half = 0.5 * (cuts[c + 1] - cuts[c]);
      add(mid - kGauss * half, half);
      add(mid + kGauss * half, half);
    }
  }
  prep.pieceStart[nodes] = static_cast<int>(prep.pieces.size());
}

Prepared Prepare(const PileModel& model, const SolveOptions& options) {
  Prepared prep;
  prep.model = model;
  prep.options = options;
  prep.error = CheckInput(model, options);
  if (!prep.error.empty()) return prep;
  prep.beam.x = MeshNodes(model, prep.error);
  if (!prep.error.empty()) return prep;
  prep.beam.EI.assign(prep.beam.x.size() - 1, model.EI);
  MakeSprings(prep);
  return prep;
}

// The value of largest magnitude of v along z, refined by the parabola
// through it and its neighbours where it lies between two nodes.
std::pair<double, double> Peak(const std::vector<double>& z,
                               const std::vector<double>& v) {
  const int n = static_cast<int>(v.size());
  int i = 0;
  for (int j = 1; j < n; ++j) {
    if (std::fabs(v[j]) > std::fabs(v[i])) i = j;
  }
  double value = v[i];
  double depth = z[i];
  if (i > 0 && i + 1 < n) {
    const double z0 = z[i - 1], z1 = z[i], z2 = z[i + 1];
    const double d1 = (v[i] - v[i - 1]) / (z1 - z0);
    const double d2 = (v[i + 1] - v[i]) / (z2 - z1);
    const double c2 = (d2 - d1) / (z2 - z0);
    if (c2 != 0.0) {
      const double zs = 0.5 * (z0 + z1) - d1 / (2.0 * c2);
      const double vs = v[i - 1] + d1 * (zs - z0) + c2 * (zs - z0) * (zs - z1);
      if (zs > z0 && zs < z2 && std::fabs(vs) >= std::fabs(value)) {
        value = vs;
        depth = zs;
      }
    }
  }
  return {value, depth};
}

PileResponse Fail(PileStatus status, std::string message) {
  PileResponse r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

// Where an iteration starts and ends: the displacements (2 a node: y,
// dy/dz) and the largest |moment| (kN.m) of each element, which sets its
// secant EI.
struct IterationState {
  std::vector<double> u;
  std::vector<double> elementMoment;
};

// Solves the prepared pile under `loads` from `state`, which it leaves at
// the last iterate.
PileResponse Solve(const Prepared& prep, const PileLoads& loads,
                   const SectionStiffness& stiffness,
                   const SolveOptions& options, IterationState& state) {
  if (!prep.error.empty()) return Fail(PileStatus::BadInput, prep.error);
  if (!Finite(loads.H) || !Finite(loads.M) || !Finite(loads.P)) {
    return Fail(PileStatus::BadInput, "the loads must be numbers");
  }
  const PileModel& m = prep.model;
  // The pile's own copy: the secant EI of the elements is this analysis's.
  BeamColumn beam = prep.beam;
  beam.P = loads.P;
  const int nodes = static_cast<int>(beam.x.size());
  const int elements = nodes - 1;
  const int n = 2 * nodes;
  std::vector<double>& u = state.u;
  if (static_cast<int>(u.size()) != n) u.assign(n, 0.0);
  std::vector<double>& elementMoment = state.elementMoment;
  if (static_cast<int>(elementMoment.size()) != elements) {
    elementMoment.assign(elements, 0.0);
  }

  if (std::fabs(loads.H) > prep.soilCapacity) {
    return Fail(PileStatus::SoilFails,
                "the soil cannot hold the load: H = " + Number(loads.H) +
                    " kN is more than the ultimate resistance of the soil "
                    "along the whole pile, " +
                    Number(prep.soilCapacity) + " kN");
  }

  const double capacity = stiffness.momentCapacity;
  const bool secantEI = static_cast<bool>(stiffness.secantEI);
  if (!(capacity > 0.0)) {
    return Fail(PileStatus::BadInput,
                "the section's moment capacity must be positive");
  }
  const double forceTolerance =
      options.tolerance * (std::fabs(loads.H) + std::fabs(loads.M) / m.D + 1.0);
  const double runaway = kRunawayDiameters * m.D;

  std::vector<double> F(n, 0.0);
  // A positive head moment turns the head the way a positive H pushes it:
  // it acts against the rotation dy/dz at the head (z is down).
  F[0] = loads.H;
  F[1] = -loads.M;

  std::vector<double> spring(nodes, 0.0);   // kN, the springs' forces
  std::vector<double> springK(nodes, 0.0);  // kN/m, their stiffness
  std::vector<double> r(n);
  BandMatrix K(n);
  PileResponse out;
  out.status = PileStatus::NotConverged;
  double lastChange = kInf;
  std::vector<ElementMatrix> ke = BeamColumnMatrices(beam);

  for (int iter = 0;; ++iter) {
    if (secantEI) {
      // The secant stiffness of a cracking section falls steeply with the
      // moment, and taking it whole can swing the moments to and fro
      // between iterations. Past the first few the step is relaxed: a half,
      // then a quarter of the way to the new secant.
      const double relax = iter < kSecantRelaxAfter       ? 1.0
                           : iter < 3 * kSecantRelaxAfter ? 0.5
                                                          : 0.25;
      for (int e = 0; e < elements; ++e) {
        const double EI =
            stiffness.secantEI(std::min(elementMoment[e], capacity));
        if (!Positive(EI)) {
          return Fail(PileStatus::BadInput,
                      "the section's stiffness is not a positive number at "
                      "M = " +
                          Number(elementMoment[e]) + " kN.m");
        }
        beam.EI[e] = iter == 0 ? EI : beam.EI[e] + relax * (EI - beam.EI[e]);
      }
      ke = BeamColumnMatrices(beam);
    }
    for (int i = 0; i < nodes; ++i) {
      double f = 0.0, kt = 0.0;
      const double y = u[2 * i];
      for (int j = prep.pieceStart[i]; j < prep.pieceStart[i + 1]; ++j) {
        const SpringPiece& s = prep.pieces[j];
        double p, t;
        s.curve.evaluate(y, p, t);
        f += s.length * p;
        kt += s.length * t;
      }
      spring[i] = f;
      // The tangent, also where the curve is level or softens (Newton's
      // own matrix: past a peak the secant p / y in its place converges
      // only linearly, slower the further past). Where the beam and the
      // other springs cannot make up for it the matrix is not positive
      // definite, and the secants take over below.
      springK[i] = std::isfinite(kt) ? kt : 0.0;
    }
    r = F;
    for (double& v : r) v = -v;
    AddElementForces(ke, u, r);  // r = K u - F
    double unbalanced = 0.0;
    double largest = 0.0;
    for (int i = 0; i < nodes; ++i) {
      r[2 * i] = -(r[2 * i] + spring[i]);
      r[2 * i + 1] = -r[2 * i + 1];
      largest = std::max(largest, std::fabs(u[2 * i]));
    }
    if (m.head == HeadFixity::RotationalSpring) {
      r[1] -= m.rotationalStiffness * u[1];
    }
    if (m.head == HeadFixity::Fixed) r[1] = 0.0;
    for (int i = 0; i < nodes; ++i) {
      unbalanced = std::max(
          {unbalanced, std::fabs(r[2 * i]), std::fabs(r[2 * i + 1]) / m.D});
    }
    if (!std::isfinite(unbalanced) || !std::isfinite(largest)) {
      out.status = PileStatus::NotConverged;
      out.message = "the iteration gave no numbers";
      break;
    }
    if (iter > 0 && lastChange <= options.tolerance * (largest + 1e-6 * m.D) &&
        unbalanced <= forceTolerance) {
      out.status = PileStatus::Converged;
      break;
    }
    if (largest > runaway) {
      out.status = PileStatus::SoilFails;
      out.message =
          "the soil cannot hold the load: the deflection grows past " +
          Number(kRunawayDiameters) + " D without balance";
      break;
    }
    if (iter >= options.maxIterations) {
      out.status = PileStatus::NotConverged;
      out.message = "the deflection did not settle within " +
                    std::to_string(options.maxIterations) + " iterations";
      break;
    }
    // The stiffness: the elements, the springs' (springK), the head.
    auto factor = [&]() {
      K.Clear();
      AddElementStiffness(ke, K);
      for (int i = 0; i < nodes; ++i) K.at(2 * i, 2 * i) += springK[i];
      if (m.head == HeadFixity::RotationalSpring) {
        K.at(1, 1) += m.rotationalStiffness;
      }
      if (m.head == HeadFixity::Fixed) {
        K.at(0, 1) = 0.0;
        for (int j = 2; j <= std::min(4, n - 1); ++j) K.at(1, j) = 0.0;
        K.at(1, 1) = 1.0;
      }
      return K.FactorLdlt();
    };
    bool factored = factor();
    if (!factored) {
      // The tangents of springs past their peak may leave too little
      // stiffness (to hold P, or at all): try once more on the secants,
      // which are at least the tangents where the curve bends down.
      for (int i = 0; i < nodes; ++i) {
        double ks = 0.0;
        for (int j = prep.pieceStart[i]; j < prep.pieceStart[i + 1]; ++j) {
          ks += prep.pieces[j].length * prep.pieces[j].curve.secant(u[2 * i]);
        }
        springK[i] = std::max(ks, springK[i]);
      }
      factored = factor();
    }
    if (!factored) {
      out.status = PileStatus::Unstable;
      out.message = "the axial load P = " + Number(loads.P) +
                    " kN buckles the pile on its springs (the stiffness "
                    "is not positive definite)";
      break;
    }
    K.Solve(r);
    lastChange = 0.0;
    for (int i = 0; i < n; ++i) {
      u[i] += r[i];
      if (i % 2 == 0) lastChange = std::max(lastChange, std::fabs(r[i]));
    }
    out.iterations = iter + 1;
    if (secantEI) {
      for (int e = 0; e < elements; ++e) {
        const ElementMoments em = ElementEndMoments(beam, e, u);
        elementMoment[e] = std::max(std::fabs(em.start), std::fabs(em.end));
      }
    }
  }

  // The response at the nodes.
  out.z = beam.x;
  out.y.resize(nodes);
  out.theta.resize(nodes);
  out.p.resize(nodes);
  out.M.assign(nodes, 0.0);
  out.V.assign(nodes, 0.0);
  for (int i = 0; i < nodes; ++i) {
    out.y[i] = u[2 * i];
    out.theta[i] = u[2 * i + 1];
    out.p[i] = prep.share[i] > 0.0 ? -spring[i] / prep.share[i] : 0.0;
  }
  // The shear at a node: the shear just above it (the element above; H
  // above the head) less the part of the node's spring that stands for the
  // soil above the node.
  double above = loads.H;
  for (int e = 0; e < elements; ++e) {
    const ElementMoments em = ElementEndMoments(beam, e, u);
    const double wStart = e == 0 ? 1.0 : 0.5;
    const double wEnd = e + 1 == elements ? 1.0 : 0.5;
    out.M[e] += wStart * em.start;
    out.M[e + 1] += wEnd * em.end;
    const double fraction =
        prep.share[e] > 0.0 ? prep.shareAbove[e] / prep.share[e] : 0.0;
    out.V[e] = above - fraction * spring[e];
    above = em.shear;
  }
  {
    const int i = nodes - 1;
    const double fraction =
        prep.share[i] > 0.0 ? prep.shareAbove[i] / prep.share[i] : 0.0;
    out.V[i] = above - fraction * spring[i];
  }
  out.headDeflection = out.y.front();
  out.headRotation = out.theta.front();
  std::tie(out.maxMoment, out.maxMomentDepth) = Peak(out.z, out.M);
  std::tie(out.maxShear, out.maxShearDepth) = Peak(out.z, out.V);
  if (std::isfinite(capacity)) {
    for (int i = 0; i < nodes; ++i) {
      if (std::fabs(out.M[i]) >= capacity * (1.0 - 1e-9)) {
        out.hinges.push_back(out.z[i]);
      }
    }
  }
  const double limit =
      options.headDeflectionLimit > 0.0 ? options.headDeflectionLimit : m.D;
  if (out.status == PileStatus::Converged &&
      std::fabs(out.headDeflection) > limit) {
    out.status = PileStatus::DeflectionLimit;
    out.message = "the head moves " + Number(out.headDeflection) +
                  " m, past the limit of " + Number(limit) + " m";
  }
  return out;
}

}  // namespace

// The prepared model behind the public class.
struct PreparedPile::Data {
  Prepared prep;
};

PreparedPile::PreparedPile(const PileModel& model, const SolveOptions& options)
    : data_(std::make_unique<Data>(Data{Prepare(model, options)})) {}
PreparedPile::~PreparedPile() = default;
PreparedPile::PreparedPile(PreparedPile&&) noexcept = default;
PreparedPile& PreparedPile::operator=(PreparedPile&&) noexcept = default;

PileResponse PreparedPile::Analyse(const PileLoads& loads,
                                   const SectionStiffness& stiffness,
                                   const PileResponse* start,
                                   double startScale) const {
  IterationState state;
  const Prepared& prep = data_->prep;
  const std::size_t nodes = prep.beam.x.size();
  if (prep.error.empty() && start != nullptr && start->z == prep.beam.x &&
      start->y.size() == nodes && start->theta.size() == nodes &&
      start->M.size() == nodes && std::isfinite(startScale)) {
    // The start's deflections scaled, and its moments for the secant EI
    // of the first iteration.
    state.u.resize(2 * nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
      state.u[2 * i] = startScale * start->y[i];
      state.u[2 * i + 1] = startScale * start->theta[i];
    }
    state.elementMoment.resize(nodes - 1);
    for (std::size_t e = 0; e + 1 < nodes; ++e) {
      state.elementMoment[e] =
          std::fabs(startScale) *
          std::max(std::fabs(start->M[e]), std::fabs(start->M[e + 1]));
    }
    PileResponse r = Solve(prep, loads, stiffness, prep.options, state);
    // A start that leads the iteration astray is no reason to fail: the
    // analysis from rest decides.
    if (r.status == PileStatus::Converged ||
        r.status == PileStatus::DeflectionLimit ||
        r.status == PileStatus::BadInput) {
      return r;
    }
    state = IterationState{};
  }
  return Solve(prep, loads, stiffness, prep.options, state);
}

std::vector<std::array<double, 2>> PreparedPile::LoadDeflection(
    const PileLoads& loads, int steps,
    const SectionStiffness& stiffness) const {
  std::vector<std::array<double, 2>> curve;
  constexpr int kMaxSteps = 10000;
  if (steps < 1 || steps > kMaxSteps) return curve;
  const Prepared& prep = data_->prep;
  if (!prep.error.empty()) return curve;
  // Each step starts from the straight line through the last two answers
  // (the first from the last's alone); where that start fails, from the
  // last answer itself.
  IterationState state, last, beforeLast;
  for (int s = 1; s <= steps; ++s) {
    const double fraction = static_cast<double>(s) / steps;
    const PileLoads step{loads.H * fraction, loads.M * fraction,
                         loads.P * fraction};
    if (s > 2) {
      for (std::size_t i = 0; i < state.u.size(); ++i) {
        state.u[i] = 2.0 * last.u[i] - beforeLast.u[i];
      }
    }
    PileResponse r = Solve(prep, step, stiffness, prep.options, state);
    if (!r.converged() && s > 2) {
      state = last;
      r = Solve(prep, step, stiffness, prep.options, state);
    }
    if (!r.converged()) break;
    curve.push_back({fraction, r.headDeflection});
    beforeLast = std::move(last);
    last = state;
  }
  return curve;
}

PileResponse AnalysePile(const PileModel& model, const PileLoads& loads,
                         const SectionStiffness& stiffness,
                         const SolveOptions& options) {
  return PreparedPile(model, options).Analyse(loads, stiffness);
}

std::vector<std::array<double, 2>> HeadLoadDeflection(
    const PileModel& model, const PileLoads& loads, int steps,
    const SectionStiffness& stiffness, const SolveOptions& options) {
  constexpr int kMaxSteps = 10000;
  if (steps < 1 || steps > kMaxSteps) return {};
  return PreparedPile(model, options).LoadDeflection(loads, steps, stiffness);
}

}  // namespace korven::pile
