#include "section/interaction_diagram.h"
#include "section/design_code.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

#include "section/brent_root.h"
#include "section/sign_change_scan.h"

namespace korven {
namespace {

// The ultimate strain states of one side of the domain (the moment
// compressing the edge depths are measured from) along one parameter s:
//   0..1  domains 1-2, steel pivot at the far bars (depth 1 - delta) at
//         -10 eps_ud per mille: the edge strain from the state where every
//         bar yields in tension (or, where the far bars never yield,
//         uniform -10 eps_ud) to 3.5 per mille (xi = xi_lim);
//   1..2  domains 3-4, concrete pivot at 3.5 per mille at the edge: the
//         far-edge strain from its value at xi_lim to 0 (xi = 1);
//   2..3  domain 5, pivot at 3/7 of the depth at 2 per mille: the far-edge
//         strain from 0 to 2 (uniform compression).
// The strain line moves continuously with s, and every fibre's strain
// grows with it except above the domain-5 pivot, where concrete on the
// plateau and steel above 2 per mille barely change: the axial force grows
// along the side, from pure tension at s = 0 to uniform compression at 3.
constexpr double kSideEnd = 3.0;

// Brent's method stops on a bracket of the parameter this narrow (about a
// millionth of a per mille of strain): far below the precision of any
// published figure, within a dozen or two strain states.
constexpr double kParameterTolerance = 2e-9;
// Evaluations allowed to one search along a side.
constexpr int kMaxSearchSteps = 60;
// Half the width of the bracket tried first around a state known to lie
// near the root (the final state of the design of the same ratio): wide
// enough for the unbalance the design searches leave (a thirty-thousandth of
// the side's length of 3; the narrowest that saves states over the design
// mix of korven-calc's benchmark).
constexpr double kNearWidth = 1e-4;

// The initial samples of a side of the polygon, per domain stretch.
constexpr int kSamplesPerStretch = 8;
// The polygon never has more points than this, whatever is asked for.
constexpr int kMaxBoundaryPoints = 100000;
constexpr int kMinBoundaryPoints = 8;

// Edge strain (per mille) of the first state of a plain section that the
// search along a side takes: the neutral axis just below the edge, where
// the closed-form resultant of the thin compressed cap still has full
// precision and lies within 1e-3 of D of the edge.
constexpr double kFirstCapStrain = 0.01;

// An axial end whose direction from the origin is within this angle (rad)
// of the ray is the point the ray meets: the ends of a layout symmetric
// about mid-depth lie off M = 0 only by the rounding of the bar depths
// (below 1e-7 of D).
constexpr double kOnAxialEnd = 1e-6;

// A point of the boundary in reduced terms, mu about mid-depth and positive
// for the side being walked.
struct Reduced {
  double nu = 0.0;
  double mu = 0.0;
};

// The fields the walks overwrite, put back when they are done; the count of
// strain states evaluated is kept.
class ScratchGuard {
 public:
  explicit ScratchGuard(SectionModel& m)
      : m_(m),
        levels_(m.levels),
        nu_(m.nu),
        mu_(m.mu),
        xi_(m.xi),
        eps_c_(m.eps_c),
        kappa_(m.kappa),
        nu_c_(m.nu_c),
        mu_c_(m.mu_c),
        sigma_m_(m.sigma_m),
        sigma_m_raw_(m.sigma_m_raw),
        sigma_my_(m.sigma_my),
        y_s_(m.y_s),
        mu_cs_(m.mu_cs) {}
  // The level table as it was.
  const std::array<BarLevel, kMaxLevels>& Levels() const { return levels_; }
  ~ScratchGuard() {
    m_.levels = levels_;
    m_.nu = nu_;
    m_.mu = mu_;
    m_.xi = xi_;
    m_.eps_c = eps_c_;
    m_.kappa = kappa_;
    m_.nu_c = nu_c_;
    m_.mu_c = mu_c_;
    m_.sigma_m = sigma_m_;
    m_.sigma_m_raw = sigma_m_raw_;
    m_.sigma_my = sigma_my_;
    m_.y_s = y_s_;
    m_.mu_cs = mu_cs_;
  }
  ScratchGuard(const ScratchGuard&) = delete;
  ScratchGuard& operator=(const ScratchGuard&) = delete;

 private:
  SectionModel& m_;
  std::array<BarLevel, kMaxLevels> levels_;
  double nu_, mu_, xi_, eps_c_, kappa_, nu_c_, mu_c_;
  double sigma_m_, sigma_m_raw_, sigma_my_, y_s_, mu_cs_;
};

// A section the walks can compute with: design values set, bars laid out
// on a circle inside the section, rho a ratio.
bool Usable(const SectionModel& m, double rho) {
  const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  return positive(m.D) && positive(m.fcd) && positive(m.fyd) &&
         positive(m.Es) && positive(m.eps_yd) && positive(m.eps_ud) &&
         positive(m.Sb) && std::isfinite(m.sigma_s2) &&
         std::isfinite(m.delta) && m.delta >= 0.0 && m.delta < 0.5 &&
         m.levelCount >= 1 && m.levelCount <= kMaxLevels &&
         std::isfinite(rho) && rho >= 0.0;
}

double ConcreteArea(const SectionModel& m) {
  return kPi * (m.D / 2.0) * (m.D / 2.0);
}

// One side of the boundary of the section with the ratio rho, on the
// section as `m` holds it (mirror it first for the other side).
class Side {
 public:
  Side(SectionModel& m, double rho) : m_(m), rho_(rho) {
    const double limit = kPercentToPerMille * m.eps_ud;  // per mille at the far bars
    // Edge strain where the domain-2 line starts: every bar yields in
    // tension from there on outwards, all those states are one. Where the
    // far bars never reach the yield strain, the limit of uniform tension.
    if (limit > m.eps_yd) {
      const double xi = TensionStart(m);
      edgeStart_ = limit * xi / ((1.0 - m.delta) - xi);
    } else {
      edgeStart_ = -limit;
    }
    xiLim_ = XiLim(m);
    farStrainAtXiLim_ = kEpsCu * (xiLim_ - 1.0) / xiLim_;
    tension_ = UniformState(m, rho, 0.0, 0.0, SteelStress(m, -limit));
    compression_ = UniformState(m, rho, 1.0, 0.5, m.sigma_s2);
  }

  Reduced TensionEnd() const { return tension_; }
  Reduced CompressionEnd() const { return compression_; }

  // Parameter of the domain-2 state with the edge at eps_edge (per mille).
  double AtEdgeStrain(double eps_edge) const {
    return (eps_edge - edgeStart_) / (kEpsCu - edgeStart_);
  }

  // Parameter of the state of the side with the neutral axis at xi (xi
  // over D from the edge the moment compresses), within 0 .. kSideEnd.
  double AtXi(double xi) const {
    double s = 0.0;
    if (xi < xiLim_) {
      s = AtEdgeStrain(kPercentToPerMille * m_.eps_ud * xi /
                       ((1.0 - m_.delta) - xi));
    } else if (xi <= 1.0) {
      s = 2.0 - kEpsCu * (xi - 1.0) / xi / farStrainAtXiLim_;
    } else {
      // Domain 5: the far-edge strain of the line through the pivot.
      s = 2.0 + kPivotDepthDen * (xi - 1.0) /
                    (kPivotDepthDen * xi - kPivotDepthNum);
    }
    return std::clamp(s, 0.0, kSideEnd);
  }

  Reduced At(double s) {
    if (s <= 0.0) return tension_;
    if (s >= kSideEnd) return compression_;
    if (s < 1.0) {
      const double eps_edge = edgeStart_ + s * (kEpsCu - edgeStart_);
      const double xi = eps_edge * (1.0 - m_.delta) /
                        (eps_edge + kPercentToPerMille * m_.eps_ud);
      StateFromXi(m_, xi);
    } else if (s < 2.0) {
      StateFromFarStrain(m_, farStrainAtXiLim_ * (2.0 - s));
    } else {
      StateFromFarStrain(m_, kEpsC2 * (s - 2.0));
    }
    SectionResponse(m_);
    // Equilibrium of the state: the force, and the moment about the edge
    // turned into one about mid-depth.
    Reduced r;
    r.nu = m_.nu_c + rho_ * m_.sigma_m_raw / m_.fcd;
    r.mu = kReferenceDepth * r.nu - m_.mu_c - rho_ * m_.sigma_my / m_.fcd;
    return r;
  }

 private:
  // A uniform strain: the concrete force nu_c with its moment mu_c about
  // the edge, every bar at the stress `steel`. The steel force acts at the
  // centroid of the bars, mid-depth except for a lone bar; the moment is
  // summed as the section response sums it.
  static Reduced UniformState(const SectionModel& m, double rho, double nu_c,
                              double mu_c, double steel) {
    double sigma_my = 0.0;
    for (int k = 0; k < m.levelCount; ++k) {
      const BarLevel& level = m.levels[static_cast<std::size_t>(k)];
      sigma_my += steel * (level.depthRatio * level.barCount) / m.Sb;
    }
    Reduced r;
    r.nu = nu_c + rho * steel / m.fcd;
    r.mu = kReferenceDepth * r.nu - mu_c - rho * sigma_my / m.fcd;
    return r;
  }

  SectionModel& m_;
  double rho_;
  double edgeStart_ = 0.0;
  double xiLim_ = 0.0;
  double farStrainAtXiLim_ = 0.0;
  Reduced tension_;
  Reduced compression_;
};

// The states a search along a side evaluated, to take the point it ends
// on without evaluating it again.
class Walk {
 public:
  explicit Walk(Side& side) : side_(side) {}
  Reduced At(double s) {
    const Reduced r = side_.At(s);
    if (count_ < kMaxSearchSteps + 2) seen_[count_++] = {s, r};
    return r;
  }
  Reduced Seen(double s) {
    for (int i = 0; i < count_; ++i) {
      if (seen_[i].first == s) return seen_[i].second;
    }
    return side_.At(s);
  }

 private:
  Side& side_;
  std::pair<double, Reduced> seen_[kMaxSearchSteps + 2];
  int count_ = 0;
};

// The point of the side where g(s) = 0, between the samples a and b of
// opposite signs (a.r > 0 > b.r, g falling along the side). Given the
// parameter `near` of a state close to the root, the bracket from it to
// kNearWidth beyond, on the side its sign points to, is tried first: two
// states that save the search most of its halvings where the root lies
// there, and still narrow the bracket where it does not.
template <class G>
Reduced SearchSide(Walk& walk, G g, RootSample a, RootSample b,
                   std::optional<double> near = std::nullopt) {
  const auto r = [&](double s) { return g(walk.At(s)); };
  if (near && *near > a.p && *near < b.p) {
    // The root lies within a hair of `near`: a bracket with `near` itself
    // at one end takes the interpolation there in a step or two.
    const RootSample at{*near, r(*near)};
    if (at.r == 0.0) return walk.Seen(at.p);
    if (at.r > 0.0) {
      a = at;
      const double hi = std::min(b.p, at.p + kNearWidth);
      if (hi < b.p) {
        const RootSample beyond{hi, r(hi)};
        if (beyond.r <= 0.0) {
          b = beyond;
        } else {
          a = beyond;
        }
      }
    } else {
      b = at;
      const double lo = std::max(a.p, at.p - kNearWidth);
      if (lo > a.p) {
        const RootSample before{lo, r(lo)};
        if (before.r >= 0.0) {
          a = before;
        } else {
          b = before;
        }
      }
    }
  }
  const RootSample root =
      BrentRoot(r, a, b, kParameterTolerance, kMaxSearchSteps);
  return walk.Seen(root.p);
}

struct Node {
  double s = 0.0;
  Reduced p;
  int next = -1;
};

// The points of one side, from pure tension to uniform compression, spread
// along the curve: the interval with the longest chord (in the extents of
// the domain) is halved until `wanted` distinct points are reached.
std::vector<Reduced> SidePoints(Side& side, int wanted, double nuScale,
                                double& muScale, bool scaleFromHere) {
  std::vector<Node> nodes;
  const int initial = 3 * kSamplesPerStretch;
  nodes.reserve(static_cast<std::size_t>(std::max(wanted, initial) + 2));
  for (int k = 0; k <= initial; ++k) {
    const double s = kSideEnd * k / initial;
    nodes.push_back(Node{s, side.At(s), k < initial ? k + 1 : -1});
  }
  if (scaleFromHere) {
    double muMax = 0.0;
    for (const Node& n : nodes) muMax = std::max(muMax, std::fabs(n.p.mu));
    muScale = muMax > 0.0 ? 2.0 * muMax : 1.0;
  }
  const auto chord = [&](int i) {
    const Node& a = nodes[static_cast<std::size_t>(i)];
    const Node& b = nodes[static_cast<std::size_t>(a.next)];
    return std::hypot((b.p.nu - a.p.nu) / nuScale, (b.p.mu - a.p.mu) / muScale);
  };
  std::priority_queue<std::pair<double, int>> longest;
  int distinct = 1;
  for (int i = 0; i < initial; ++i) {
    const double c = chord(i);
    if (c > 0.0) ++distinct;
    longest.push({c, i});
  }
  while (distinct < wanted && !longest.empty() && longest.top().first > 0.0) {
    const int i = longest.top().second;
    longest.pop();
    const int j = nodes[static_cast<std::size_t>(i)].next;
    const double s = 0.5 * (nodes[static_cast<std::size_t>(i)].s +
                            nodes[static_cast<std::size_t>(j)].s);
    // The parameter cannot be split any further: leave the interval.
    if (s <= nodes[static_cast<std::size_t>(i)].s ||
        s >= nodes[static_cast<std::size_t>(j)].s) {
      continue;
    }
    const int k = static_cast<int>(nodes.size());
    nodes.push_back(Node{s, side.At(s), j});
    nodes[static_cast<std::size_t>(i)].next = k;
    const double left = chord(i);
    const double right = chord(k);
    distinct += (left > 0.0 ? 1 : 0) + (right > 0.0 ? 1 : 0) - 1;
    longest.push({left, i});
    longest.push({right, k});
  }
  std::vector<Reduced> points;
  points.reserve(static_cast<std::size_t>(distinct));
  for (int i = 0; i >= 0; i = nodes[static_cast<std::size_t>(i)].next) {
    const Reduced& p = nodes[static_cast<std::size_t>(i)].p;
    if (points.empty() || p.nu != points.back().nu || p.mu != points.back().mu) {
      points.push_back(p);
    }
  }
  return points;
}

// Angle of a point seen from the origin, measured from the direction of a
// pure moment of the side (nu = 0, mu > 0), positive towards tension. Along
// a side of a convex domain that holds the origin it falls from the tension
// end (nu < 0, between 0 and pi) to the compression end (nu > 0, between
// -pi and 0) and never passes the opposite direction: continuous, though
// the side may sweep more than half a turn (a lone bar takes the origin
// close to the boundary).
double AngleFromMoment(const Reduced& p) { return std::atan2(-p.nu, p.mu); }

// How far from the origin the ray in the unit direction (cn, cm), in the
// side's own terms, meets the side; none where its direction lies beyond
// the side's ends.
std::optional<double> RayReach(Side& side, double cn, double cm,
                               std::optional<double> nearXi) {
  const auto reach = [cn, cm](const Reduced& p) { return cn * p.nu + cm * p.mu; };
  const auto along = [&](const Reduced& p) -> std::optional<double> {
    const double r = reach(p);
    if (!(r > 0.0)) return std::nullopt;
    return r;
  };
  const auto onRay = [&](const Reduced& p) {
    return reach(p) > 0.0 && std::fabs(cn * p.mu - cm * p.nu) <=
                                 kOnAxialEnd * std::hypot(p.nu, p.mu);
  };
  const Reduced tension = side.TensionEnd();
  const Reduced compression = side.CompressionEnd();
  if (onRay(compression)) return along(compression);
  const double target = AngleFromMoment(Reduced{cn, cm});
  const auto turn = [target](const Reduced& p) { return AngleFromMoment(p) - target; };
  Walk walk(side);
  RootSample from{0.0, turn(tension)};
  if (tension.nu == 0.0 && tension.mu == 0.0) {
    // No steel: the domain starts at the origin itself, along the
    // resultant at the edge.
    const double s = side.AtEdgeStrain(kFirstCapStrain);
    from = RootSample{s, turn(walk.At(s))};
  } else if (onRay(tension)) {
    return along(tension);
  }
  const RootSample to{kSideEnd, turn(compression)};
  if (!(from.r > 0.0 && to.r < 0.0)) return std::nullopt;
  std::optional<double> near;
  if (nearXi) near = side.AtXi(*nearXi);
  return along(SearchSide(walk, turn, from, to, near));
}

}  // namespace

std::vector<NMPoint> InteractionBoundary(SectionModel& m, double rho,
                                         int minPoints) {
  std::vector<NMPoint> polygon;
  if (!Usable(m, rho)) return polygon;
  ScratchGuard guard(m);
  const int total = std::clamp(minPoints, kMinBoundaryPoints, kMaxBoundaryPoints);
  // The two sides share their ends.
  const int perSide = (total + 3) / 2;

  Side positive(m, rho);
  const double nuScale =
      positive.CompressionEnd().nu - positive.TensionEnd().nu;
  double muScale = 1.0;
  const std::vector<Reduced> upper =
      SidePoints(positive, perSide, nuScale, muScale, true);

  // The other side on the mirrored section; a layout that is its own mirror
  // image gives the same points.
  const std::array<BarLevel, kMaxLevels> before = m.levels;
  MirrorSection(m);
  bool symmetric = true;
  for (int i = 0; i < m.levelCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (m.levels[k].depthRatio != before[k].depthRatio) symmetric = false;
  }
  std::vector<Reduced> lower = upper;
  if (!symmetric) {
    Side negative(m, rho);
    lower = SidePoints(negative, perSide, nuScale, muScale, false);
  }

  const double Ac = ConcreteArea(m);
  const double force = Ac * m.fcd;
  const double moment = force * m.D;
  polygon.reserve(upper.size() + lower.size());
  for (const Reduced& p : upper) polygon.push_back(NMPoint{p.nu * force, p.mu * moment});
  // Back from uniform compression to pure tension along the negative side.
  for (std::size_t k = lower.size() - 1; k-- > 0;) {
    polygon.push_back(NMPoint{lower[k].nu * force, -lower[k].mu * moment});
  }
  polygon.back() = polygon.front();
  return polygon;
}

std::optional<double> MomentResistance(SectionModel& m, double rho,
                                       double NSd, double momentSign,
                                       std::optional<double> nearXi) {
  if (!Usable(m, rho) || !std::isfinite(NSd) || std::isnan(momentSign)) {
    return std::nullopt;
  }
  ScratchGuard guard(m);
  // A negative moment compresses the other edge: the mirrored section.
  const bool negative = momentSign < 0.0;
  if (negative) MirrorSection(m);
  const double force = ConcreteArea(m) * m.fcd;
  const double nu = NSd / force;
  Side side(m, rho);
  const Reduced tension = side.TensionEnd();
  const Reduced compression = side.CompressionEnd();
  if (!(nu >= tension.nu && nu <= compression.nu)) return std::nullopt;

  Reduced point = nu == tension.nu ? tension : compression;
  if (nu > tension.nu && nu < compression.nu) {
    Walk walk(side);
    std::optional<double> near;
    if (nearXi) near = side.AtXi(*nearXi);
    // p.nu - nu grows along the side: its negation falls.
    point = SearchSide(
        walk, [nu](const Reduced& p) { return nu - p.nu; },
        RootSample{0.0, nu - tension.nu}, RootSample{kSideEnd, nu - compression.nu},
        near);
  }
  const double M = point.mu * force * m.D;
  return negative ? -M : M;
}

double Utilisation(SectionModel& m, double rho, double NSd, double MSd,
                   std::optional<double> nearXi) {
  if (!Usable(m, rho) || !std::isfinite(NSd) || !std::isfinite(MSd)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (NSd == 0.0 && MSd == 0.0) return 0.0;
  ScratchGuard guard(m);
  const double force = ConcreteArea(m) * m.fcd;
  const double nu = NSd / force;
  const double mu = MSd / (force * m.D);
  const double length = std::hypot(nu, mu);
  // The side of the moment first; the other where the ray meets the
  // boundary across M = 0 (a lone bar moves the axial ends off it).
  const bool negativeFirst = mu < 0.0;
  for (const bool negative : {negativeFirst, !negativeFirst}) {
    if (negative != negativeFirst) m.levels = guard.Levels();
    if (negative) MirrorSection(m);
    Side side(m, rho);
    if (const std::optional<double> reach =
            RayReach(side, nu / length, (negative ? -mu : mu) / length,
                     negative == negativeFirst ? nearXi : std::nullopt)) {
      return length / *reach;
    }
  }
  // The ray leaves the domain at the origin: no steel to carry tension.
  return std::numeric_limits<double>::infinity();
}

}  // namespace korven
