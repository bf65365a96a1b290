// The pile's plots along its length, its head's load against deflection
// and its p-y curves, fed Hetényi's closed-form response of a long pile on
// an elastic foundation; whatever they are given they draw well-formed SVG
// without a NaN or an infinity; the report's section on the pile shows the
// analysis's numbers, and only where it ran; the depths of its table.

#include "report/pile_plots.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/number_text.h"
#include "analysis/pile_design.h"
#include "report/report.h"
#include "report/svg_draw.h"
#include "support/recording_host.h"
#include "support/xml_check.h"

namespace korven {
namespace {

using testing::HaveXmllint;
using testing::XmlErrors;

constexpr double kPi = 3.14159265358979323846;

// Hetényi (1946): a semi-infinite beam of stiffness EI (kN.m2) on springs
// of modulus k (kN/m per m of deflection) under a load H (kN) at its end,
// the ground surface; above it a stick-up carries H as a cantilever is
// left out (the arrays start at the ground). With lambda = (k / 4 EI)^1/4:
//   y = 2 H lambda / k e^-lz cos lz,  theta = -2 H lambda^2 / k e^-lz (cos + sin)
//   M = -H / lambda e^-lz sin lz,     V = -H e^-lz (cos - sin),  p = -k y.
pile::PileResponse Hetenyi(double H, double k, double EI, double L,
                           double spacing) {
  pile::PileResponse r;
  r.status = pile::PileStatus::Converged;
  const double lambda = std::pow(k / (4.0 * EI), 0.25);
  const int n = static_cast<int>(std::lround(L / spacing));
  for (int i = 0; i <= n; ++i) {
    const double z = i * spacing;
    const double e = std::exp(-lambda * z);
    const double c = std::cos(lambda * z);
    const double s = std::sin(lambda * z);
    r.z.push_back(z);
    r.y.push_back(2.0 * H * lambda / k * e * c);
    r.theta.push_back(-2.0 * H * lambda * lambda / k * e * (c + s));
    r.M.push_back(-H / lambda * e * s);
    r.V.push_back(-H * e * (c - s));
    r.p.push_back(-k * r.y.back());
  }
  r.headDeflection = r.y.front();
  r.headRotation = r.theta.front();
  // The largest |M| of e^-u sin u is at u = pi / 4.
  r.maxMomentDepth = kPi / (4.0 * lambda);
  r.maxMoment = -H / lambda * std::exp(-kPi / 4.0) * std::sin(kPi / 4.0);
  r.maxShear = -H;
  r.iterations = 1;
  return r;
}

// H 100 kN, k 20000 kN/m2, EI 250000 kN.m2: lambda = (0.02)^1/4 =
// 0.376060 1/m; Mmax = 100 / 0.376060 * e^-pi/4 sin pi/4 = 265.915 *
// 0.322397 = 85.730 kN.m at pi / (4 lambda) = 2.0885 m; the nodes every
// 0.01 m put the largest at 2.09 m.
constexpr double kH = 100.0, kK = 20000.0, kEI = 250000.0;

SoilProfile TwoClays() {
  SoilProfile soil;
  soil.layers.resize(2);
  soil.layers[0].name = "soft clay";
  soil.layers[1].top = 4.0;
  soil.layers[1].name = "stiff clay";
  soil.waterTable = 1.5;
  return soil;
}

// A number or an infinity written into the SVG as the library or the
// formatter would spell it.
bool HasNanOrInf(const std::string& svg) {
  static const std::regex bad("\\b(nan|inf|infinity)\\b",
                              std::regex::icase);
  return std::regex_search(svg, bad);
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TEST(PileProfiles, PanelsTheGoverningCaseAndItsLargestMoment) {
  const pile::PileResponse w1 = Hetenyi(kH, kK, kEI, 20.0, 0.01);
  const pile::PileResponse w2 = Hetenyi(0.5 * kH, kK, kEI, 20.0, 0.01);
  const std::vector<PileCurves> cases{{"W2", &w2}, {"W1", &w1}};
  for (const char sep : {'.', ','}) {
    const std::string svg =
        PileProfilesSvg(cases, 1, TwoClays(), 0.6, 20.0, 0.0, sep);
    for (const char* title :
         {"y (mm)", "θ (mrad)", "M (kN·m)", "V (kN)", "p (kN/m)"}) {
      EXPECT_NE(svg.find(title), std::string::npos) << title;
    }
    EXPECT_NE(svg.find(">W1 (governs)<"), std::string::npos);
    EXPECT_NE(svg.find(">W2<"), std::string::npos);
    // The governing case bold in the design colour in each of the five
    // panels.
    EXPECT_EQ(Count(svg, std::string("stroke=\"") + svg_draw::kDesignColour +
                             "\" stroke-width=\"2.4\" stroke-linejoin"),
              5u);
    const std::string value =
        "Mmax = " + FormatNumber(w1.maxMoment, "#0.0", sep) + " kN·m";
    const std::string depth =
        "at z = " + FormatNumber(w1.maxMomentDepth, "#0.00", sep) + " m";
    EXPECT_EQ(value, sep == '.' ? "Mmax = -85.7 kN·m" : "Mmax = -85,7 kN·m");
    EXPECT_NE(svg.find(">" + value + "<"), std::string::npos) << value;
    EXPECT_NE(svg.find(">" + depth + "<"), std::string::npos) << depth;
    // The layers behind the panels, the water table's mark.
    EXPECT_NE(svg.find(">soft clay<"), std::string::npos);
    EXPECT_NE(svg.find("<polygon"), std::string::npos);
    EXPECT_FALSE(HasNanOrInf(svg));
    if (HaveXmllint()) {
      EXPECT_EQ(XmlErrors(svg_draw::SvgDocument(svg), "profiles.svg"), "");
    }
  }
}

// The depth axis runs from the head above the ground to the toe: the
// ground line lies at stickUp / (stickUp + L) of the way down, within the
// room left at either end.
TEST(PileProfiles, TheHeadStandsAboveTheGroundByTheStickUp) {
  pile::PileResponse r = Hetenyi(kH, kK, kEI, 12.0, 0.1);
  r.z.insert(r.z.begin(), -3.0);
  for (auto* v : {&r.y, &r.theta, &r.M, &r.V, &r.p}) {
    v->insert(v->begin(), v->front());
  }
  const std::string svg = PileProfilesSvg({{"C", &r}}, 0, TwoClays(), 0.6,
                                          12.0, 3.0, '.');
  // The single case is not said to govern over none.
  EXPECT_NE(svg.find(">C<"), std::string::npos);
  EXPECT_EQ(svg.find("(governs)"), std::string::npos);
  // The ground: the one line 1.6 px wide, drawn at 3 / 15 of the panels'
  // height below the head, the span of 15 m widened by 2 % at each end:
  // top 100 + (0.3 + 3) / 15.6 * 446 = 194.35 px.
  const std::regex ground("y1=\"([0-9.]+)\"[^>]*stroke=\"#000000\" "
                          "stroke-width=\"1.6\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, ground));
  EXPECT_NEAR(std::stod(m[1]), 100.0 + 3.3 / 15.6 * 446.0, 0.01);
  EXPECT_FALSE(HasNanOrInf(svg));
}

// Whatever the arrays hold, never a NaN or an infinity, always well-formed.
TEST(PileProfiles, AnyInputDrawsWellFormedSvg) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto response = [](std::vector<double> z, std::vector<double> v) {
    pile::PileResponse r;
    r.z = std::move(z);
    r.y = r.theta = r.M = r.V = r.p = std::move(v);
    return r;
  };
  const pile::PileResponse cases[] = {
      response({}, {}),                                // no node
      response({0.0}, {5.0}),                          // one node
      response({0.0, 1.0, 2.0}, {0.0, 0.0, 0.0}),      // all zeros
      response({0.0, 1.0, 2.0}, {1e308, -1e308, 1e300}),  // huge
      response({-1e308, 0.0, 1e308}, {1.0, 2.0, 3.0}),    // huge depths
      response({0.0, nan, 2.0, 3.0}, {1.0, 2.0, nan, inf}),  // not numbers
      response({0.0, 1.0, 2.0}, {1.0}),                // arrays of two sizes
      response({3.0, 2.0, 1.0}, {1e-300, -1e-300, 0.0}),  // upwards, tiny
  };
  SoilProfile odd = TwoClays();
  odd.layers[1].top = nan;
  odd.waterTable = inf;
  int k = 0;
  for (const pile::PileResponse& r : cases) {
    for (const double L : {20.0, 0.0, nan, 1e308}) {
      for (const SoilProfile& soil : {TwoClays(), odd, SoilProfile{}}) {
        const std::string svg = PileProfilesSvg(
            {{"A", &r}, {"B", nullptr}}, k % 3, soil, nan, L, -inf, ',');
        ASSERT_FALSE(HasNanOrInf(svg)) << k << "\n" << svg;
        if (HaveXmllint() && L == 20.0 && soil.layers.size() == 2) {
          ASSERT_EQ(XmlErrors(svg_draw::SvgDocument(svg), "odd.svg"), "")
              << k;
        }
      }
    }
    ++k;
  }
  const std::string none = PileProfilesSvg({}, 0, SoilProfile{}, 0.6, 10.0,
                                           0.0, '.');
  EXPECT_NE(none.find("No analysis along the pile to draw"),
            std::string::npos);
  EXPECT_FALSE(HasNanOrInf(none));

  const std::vector<std::vector<std::array<double, 2>>> points = {
      {},
      {{0.0, 0.0}},
      {{1e308, -1e308}, {nan, 1.0}, {2.0, inf}},
      {{0.0, 0.0}, {0.0, 0.0}},
  };
  for (const auto& p : points) {
    const std::string ld = LoadDeflectionSvg(p, '.');
    const std::string py = PyCurvesSvg({{"a", p}, {"", {}}}, ',');
    EXPECT_FALSE(HasNanOrInf(ld)) << ld;
    EXPECT_FALSE(HasNanOrInf(py)) << py;
    if (HaveXmllint()) {
      EXPECT_EQ(XmlErrors(svg_draw::SvgDocument(ld), "ld.svg"), "");
      EXPECT_EQ(XmlErrors(svg_draw::SvgDocument(py), "py.svg"), "");
    }
  }
  EXPECT_FALSE(HasNanOrInf(PyCurvesSvg({}, '.')));
}

// The ticks of an axis: its labels at whole steps, read back in the
// separator given.
std::vector<double> TickValues(const std::string& svg, char sep) {
  std::vector<double> values;
  static const std::regex tick(
      "font-size=\"12\">(-?[0-9]+(?:[.,][0-9]+)?)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick);
       it != std::sregex_iterator(); ++it) {
    if (const auto v = ParseNumber((*it)[1].str(), sep)) values.push_back(*v);
  }
  return values;
}

TEST(LoadDeflection, AxesFromTheOriginWithRoundTicks) {
  // A softening head: y = H^2 / 400 mm for H up to 120 kN (36 mm).
  std::vector<std::array<double, 2>> points;
  for (int i = 1; i <= 10; ++i) {
    const double H = 12.0 * i;
    points.push_back({H, H * H / 400.0});
  }
  const std::string svg = LoadDeflectionSvg(points, ',');
  EXPECT_NE(svg.find(">y at the head (mm)<"), std::string::npos);
  EXPECT_NE(svg.find(">H (kN)<"), std::string::npos);
  // A point at each step, the origin joined to them.
  EXPECT_EQ(Count(svg, "<circle"), points.size());
  const std::vector<double> ticks = TickValues(svg, ',');
  ASSERT_GE(ticks.size(), 6u);
  // Both axes start at 0, and every tick is a whole multiple of 5.
  EXPECT_EQ(Count(svg, "font-size=\"12\">0</text>"), 2u);
  for (const double t : ticks) EXPECT_NEAR(std::remainder(t, 5.0), 0.0, 1e-9);
  EXPECT_FALSE(HasNanOrInf(svg));
}

TEST(PyCurves, EachCurveNamedInTheLegend) {
  // Matlock's soft clay: p = 0.5 pu (y / y50)^(1/3) to 8 y50, then pu;
  // pu = 9 su D = 9 * 20 * 0.6 = 108 kN/m, y50 = 2.5 eps50 D = 2.5 * 0.02 *
  // 600 mm = 30 mm.
  PyCurvePlot soft{"z = 6 m, soft-clay", {}};
  for (int i = 0; i <= 48; ++i) {
    const double y = 10.0 * i;
    soft.points.push_back(
        {y, std::min(108.0, 0.5 * 108.0 * std::cbrt(y / 30.0))});
  }
  PyCurvePlot linear{"z = 2 m, linear", {{0.0, 0.0}, {480.0, 90.0}}};
  const std::string svg = PyCurvesSvg({soft, linear}, '.');
  EXPECT_NE(svg.find(">z = 6 m, soft-clay<"), std::string::npos);
  EXPECT_NE(svg.find(">z = 2 m, linear<"), std::string::npos);
  EXPECT_NE(svg.find(">p (kN/m)<"), std::string::npos);
  EXPECT_EQ(Count(svg, "<polyline"), 2u);
  EXPECT_FALSE(HasNanOrInf(svg));
}

TEST(PileTableDepths, EveryMetreNearTheHeadThenCoarserAndTheToe) {
  struct Case {
    double length;
    std::vector<double> depths;
  };
  const Case cases[] = {
      {20.0, {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20}},
      {3.0, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
      // A last step shorter than a fifth of it is left to the toe.
      {10.05, {0, 1, 2, 3, 4, 5, 6, 8, 10.05}},
      {30.0, {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 25, 30}},
      {0.3, {0, 0.3}},
  };
  for (const Case& c : cases) {
    const std::vector<double> d = PileTableDepths(c.length);
    ASSERT_EQ(d.size(), c.depths.size()) << c.length;
    for (std::size_t i = 0; i < d.size(); ++i) {
      EXPECT_DOUBLE_EQ(d[i], c.depths[i]) << c.length << " " << i;
    }
  }
  for (const double bad : {0.0, -1.0, std::nan(""),
                           std::numeric_limits<double>::infinity()}) {
    EXPECT_TRUE(PileTableDepths(bad).empty()) << bad;
  }
  const std::vector<double> deep = PileTableDepths(1e9);
  EXPECT_LE(deep.size(), 61u);
  EXPECT_EQ(deep.back(), 1e9);
}

// ---- the report's section ------------------------------------------------

// The worked example (D 60 cm, L 10 m, case "C") with an analysis along
// the pile put in its record: Hetényi's response at 0.01 m nodes for the
// factored loads, half of it for the characteristic ones.
RunOutcome AnalysedExample() {
  testing::RecordingHost host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  RunOutcome out = DesignRun(host);
  PileRecord& p = out.record.pile;
  p.analysed = true;
  p.settings.method = LateralMethod::Envelope;
  p.settings.stickUp = 0.0;
  p.Ec = 33000.0;
  p.EIgross = 33000.0e3 * kPi * std::pow(0.6, 4) / 64.0;  // 209920 kN.m2
  p.tolerance = 1e-6;
  p.elements = 100;
  p.analysisGoverns = false;
  p.crackedDepth = 5.7;
  p.anchorage = 0.8;
  p.cageLength = 6.5;
  p.crackingMoment = 61.2;
  p.loadDeflection = {{25.0, 1.2}, {50.0, 2.7}};
  LayerSprings layer;
  layer.family = pile::PyFamily::SoftClay;
  layer.chosen = true;
  layer.su = 25.0;
  layer.eps50 = 0.02;
  layer.gamma = 8.0;
  p.layers = {layer};
  pile::PyLayer spring;
  spring.su = 25.0;
  spring.eps50 = 0.02;
  spring.gamma = 8.0;
  p.springs.layers = {spring};
  for (CaseDesign& c : out.record.cases) {
    PileCaseAnalysis& a = c.pile;
    a.analysed = true;
    a.factored = Hetenyi(kH, kK, kEI, 10.0, 0.01);
    a.characteristic = Hetenyi(0.5 * kH, kK, kEI, 10.0, 0.01);
    a.N.assign(a.factored.z.size(), 1350.0);
    a.utilisation.assign(a.factored.z.size(), 0.25);
    a.maxUtilisation = 0.25;
    a.EI = kEI;
  }
  return out;
}

TEST(PileReport, TheSectionOnlyWhereTheAnalysisRan) {
  testing::RecordingHost host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  const RunOutcome plain = DesignRun(host);
  const Report none = BuildReport(plain, {"", "1.0.0", "", '.', {}});
  EXPECT_FALSE(none.pile);
  EXPECT_EQ(ReportHtml(none).find("along its length"), std::string::npos);
  EXPECT_EQ(PileProfilesDrawingSvg(none), "");

  const RunOutcome out = AnalysedExample();
  for (const char sep : {'.', ','}) {
    const Report r = BuildReport(out, {"", "1.0.0", "", sep, {}});
    ASSERT_TRUE(r.pile);
    const std::string html = ReportHtml(r);
    EXPECT_NE(html.find(". The pile along its length</h2>"), std::string::npos);
    // The characteristic head deflection 2 H lambda / k = 2 * 50 * 0.376060
    // / 20000 m = 1.88 mm; the factored Mmax -85.73 kN.m at 2.09 m.
    const auto cell = [&](double v, const char* pattern) {
      return ">" + FormatNumber(v, pattern, sep) + "</td>";
    };
    EXPECT_NE(html.find(cell(1.8803, "#0.00")), std::string::npos);
    EXPECT_NE(html.find(cell(-85.73, "#0.00")), std::string::npos);
    EXPECT_NE(html.find(cell(2.0885, "#0.00")), std::string::npos);
    // The table at depths: the row of the largest moment's depth, and at
    // 1 m M = -H / lambda e^-l sin l = -265.915 * 0.686569 * 0.367290 =
    // -67.05 kN.m.
    EXPECT_NE(html.find(FormatNumber(2.0885, "#0.00", sep) + " (Mmax)"),
              std::string::npos);
    EXPECT_NE(html.find(cell(-67.05, "#0.00")), std::string::npos);
    EXPECT_NE(html.find(">soft-clay (chosen)</td>"), std::string::npos);
    const std::string arg = sep == ',' ? "; " : ", ";
    EXPECT_NE(html.find("min(" + FormatNumber(10.0, "#0.00", sep) + arg +
                        FormatNumber(5.7, "#0.00", sep) + " + " +
                        FormatNumber(0.8, "#0.00", sep) + ") = " +
                        FormatNumber(6.5, "#0.00", sep) + " m:"),
              std::string::npos);
    EXPECT_NE(html.find("/ 32 = " + FormatNumber(61.2, "#0.00", sep) +
                        " kN·m"),
              std::string::npos);
    // The drawings inline, or as the printed pages' images.
    EXPECT_NE(html.find("<title>The pile along its length</title>"),
              std::string::npos);
    EXPECT_NE(html.find("<title>Load against deflection at the head</title>"),
              std::string::npos);
    const std::string printed = ReportHtml(r, DiagramEmbedding::ImageReference);
    EXPECT_NE(printed.find(std::string("src=\"") + kPileImageName),
              std::string::npos);
    EXPECT_NE(printed.find(std::string("src=\"") + kLoadDeflectionImageName),
              std::string::npos);
    EXPECT_FALSE(HasNanOrInf(PileProfilesDrawingSvg(r)));
    // One p-y curve, at the middle of the one layer along the 10 m pile.
    const std::string py = PyCurvesDrawingSvg(r);
    EXPECT_NE(py.find(">z = " + FormatNumber(5.0, "#0.00", sep) +
                      " m, soft-clay"),
              std::string::npos);
    EXPECT_FALSE(HasNanOrInf(py));
    if (HaveXmllint()) {
      EXPECT_EQ(XmlErrors(html, "pile.html"), "");
      EXPECT_EQ(XmlErrors(printed, "pile-printed.html"), "");
      EXPECT_EQ(XmlErrors(LoadDeflectionDrawingSvg(r), "pile-ld.svg"), "");
    }
  }
}

// The drawings a view redraws after every run, made without the report:
// the report's own, and a line of Hetényi's numbers by hand; nothing where
// the analysis did not run.
TEST(PileReport, DrawingsOfARunAreTheReportsWithTheirLine) {
  testing::RecordingHost host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  const PileDrawings none = PileDrawingsOf(DesignRun(host), '.');
  EXPECT_EQ(none.profiles, "");
  EXPECT_EQ(none.summary, "");
  EXPECT_EQ(none.governing, "");

  struct Method {
    LateralMethod method;
    bool analysisGoverns;
    const char* says;
  };
  const Method methods[] = {
      {LateralMethod::Program, false,
       "The program's Mm designs the section (lateral method program)."},
      {LateralMethod::Py, true,
       "The analysis's largest moment designs the section (lateral method "
       "py)."},
      {LateralMethod::Envelope, false,
       "The program's Mm designs the section, the larger of the two "
       "(lateral method envelope)."},
      {LateralMethod::Envelope, true,
       "The analysis's largest moment designs the section, the larger of "
       "the two (lateral method envelope)."},
  };
  for (const char sep : {'.', ','}) {
    for (const Method& m : methods) {
      RunOutcome out = AnalysedExample();
      out.record.pile.settings.method = m.method;
      out.record.pile.analysisGoverns = m.analysisGoverns;
      const PileDrawings d = PileDrawingsOf(out, sep);
      const Report r = BuildReport(out, {"", "1.0.0", "", sep, {}});
      ASSERT_TRUE(r.pile);
      EXPECT_EQ(d.profiles, r.pile->profiles);
      EXPECT_EQ(d.loadDeflection, r.pile->loadDeflection);
      EXPECT_EQ(d.pyCurves, r.pile->pyCurves);
      EXPECT_EQ(d.governing, out.record.governing().name);
      // The characteristic head deflection 2 H lambda / k = 1.88 mm; the
      // factored |Mmax| 85.73 kN.m at 2.09 m (the report's test above).
      const std::string expected =
          "Load case " + d.governing + ": head deflection " +
          FormatNumber(1.8803, "#0.00", sep) +
          " mm (characteristic loads); largest moment " +
          FormatNumber(85.73, "#0.00", sep) + " kN·m at z = " +
          FormatNumber(2.0885, "#0.00", sep) + " m (factored loads). " +
          m.says;
      EXPECT_EQ(d.summary, expected);
    }
  }
}

// A run that analyses the pile (the lateral method envelope, a soil
// profile, two load cases, a stick-up): the report's section holds every
// case, the depths of its table from the head to the toe, and drawings
// without a NaN.
TEST(PileReport, ARunAlongThePileIsReported) {
  InputTexts t;
  SetDefaultTexts(t, '.');
  const std::pair<const char*, const char*> typed[] = {
      {"txtH", "80"},   {"txtDp", "1500"}, {"txtP", "1500"}, {"txtM", "8000"},
      {"txtFh", "120"}, {"txtSb", "12"},   {"txtdl", "7"},   {"txtEUD", "1"}};
  for (const auto& [field, text] : typed) {
    for (std::size_t i = 0; i < kInputFields.size(); ++i) {
      if (std::string_view(kInputFields[i].field) == field) t[i] = text;
    }
  }
  SoilTexts soil;
  soil.layers.rows = {{"0", "fill", "3", "", "", "", "", ""},
                      {"2.5", "soft clay", "4", "", "", "", "", ""},
                      {"7.25", "stiff clay", "30", "180", "", "", "", ""}};
  soil.waterTable = "2";
  LoadCases cases;
  cases.more = {{"W1", "1200", "12000", "150"}, {"W2", "1800", "-4000", "60"}};
  LateralTexts lateral;
  lateral.texts[kLateralMethod] = "envelope";
  lateral.texts[kLateralStickUp] = "1";
  const RunOutcome out = ComputeRun(t, ComputeOptions{'.'}, cases, soil, lateral);
  ASSERT_TRUE(out.completed) << out.errorText;
  ASSERT_TRUE(out.record.pile.analysed);
  const Report r = BuildReport(out, {"", "1.0.0", "", '.', {}});
  ASSERT_TRUE(r.pile);
  EXPECT_EQ(r.pile->cases.rows.size(), out.record.cases.size());
  ASSERT_FALSE(r.pile->depths.rows.empty());
  // From the head, 1 m above the ground, to the toe at 15 m.
  EXPECT_EQ(r.pile->depths.rows.front().front(), "-1.00");
  EXPECT_EQ(r.pile->depths.rows.back().front(), "15.00");
  for (const auto& row : r.pile->depths.rows) {
    for (const std::string& cell : row) EXPECT_NE(cell, "—") << row[0];
  }
  EXPECT_EQ(r.pile->layers.rows.size(), out.record.pile.layers.size());
  const std::string profiles = PileProfilesDrawingSvg(r);
  for (const CaseDesign& c : out.record.cases) {
    EXPECT_NE(profiles.find(">" + c.name), std::string::npos) << c.name;
  }
  EXPECT_FALSE(HasNanOrInf(profiles));
  EXPECT_FALSE(HasNanOrInf(LoadDeflectionDrawingSvg(r)));
  // A p-y curve for each layer of springs the pile crosses.
  const std::string py = PyCurvesDrawingSvg(r);
  EXPECT_EQ(Count(py, "<polyline"), out.record.pile.springs.layers.size());
  EXPECT_FALSE(HasNanOrInf(py));
  const std::string printed = ReportHtml(r, DiagramEmbedding::ImageReference);
  EXPECT_NE(printed.find(std::string("src=\"") + kPyCurvesImageName),
            std::string::npos);
  if (HaveXmllint()) {
    EXPECT_EQ(XmlErrors(ReportHtml(r), "run.html"), "");
    EXPECT_EQ(XmlErrors(profiles, "run.svg"), "");
  }
}

}  // namespace
}  // namespace korven
