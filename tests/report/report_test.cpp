// The calculation report: the worked example's report holds what the
// window shows and the engineer's checks, the bar suggestion, the comma
// separator throughout, and HTML and SVG that are well-formed XML.

#include "report/report.h"
#include "report/soil_drawing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <cctype>
#include <regex>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "analysis/number_text.h"
#include "support/recording_host.h"
#include "support/xml_check.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::HaveXmllint;
using testing::RecordingHost;
using testing::XmlErrors;

// D 60 cm, L 1000 cm, P 1000 kN, M 5000 kN.cm, H 50 kN, 8 bars at 5 cm,
// eps_ud 1 %: As = As,min = 5.65 cm2, Mm 9500 kN.cm, case "C".
RunOutcome WorkedExample(RecordingHost& host) {
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  return DesignRun(host);
}

ReportOptions Options(char sep) {
  return {"Pile P1 <grid A&3>", "1.0.0", "2026-12-13 14:20", sep, {}};
}

const ReportRow* FindRow(const Report& r, std::string_view symbol) {
  for (const ReportSection& s : r.sections) {
    for (const ReportRow& row : s.rows) {
      if (row.symbol == symbol) return &row;
    }
  }
  return nullptr;
}

const ReportCheck* FindCheck(const Report& r, std::string_view condition) {
  for (const ReportCheck& c : r.checks) {
    if (c.condition.find(condition) != std::string::npos) return &c;
  }
  return nullptr;
}

bool HasNote(const Report& r, std::string_view part) {
  for (const ReportSection& s : r.sections) {
    for (const std::string& n : s.notes) {
      if (n.find(part) != std::string::npos) return true;
    }
  }
  return false;
}

TEST(Report, WorkedExampleShowsTheResultsTheCaseAndTheChecks) {
  RecordingHost host;
  const RunOutcome out = WorkedExample(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));

  // The twelve results exactly as the window shows them.
  ASSERT_EQ(r.results.size(), kResultFields.size());
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    EXPECT_EQ(r.results[i].value, host[kResultFields[i].field])
        << kResultFields[i].symbol;
  }
  EXPECT_EQ(FindRow(r, "As")->value, "5.65");
  EXPECT_EQ(FindRow(r, "As,min")->value, "5.65");
  EXPECT_EQ(FindRow(r, "Mm")->value, "9500");

  // nu = 1500 / (pi 30^2 * 12/14), mu = 14250 / (the same * 60).
  EXPECT_EQ(FindRow(r, "case")->value, "C");
  EXPECT_EQ(FindRow(r, "ν")->value, "0.6189");
  EXPECT_EQ(FindRow(r, "μ")->value, "0.0980");
  // Table 9.6N asks for 14.14 cm² of a pile 60 cm across: 8 Ø 16 mm.
  EXPECT_EQ(r.bars.text,
            "8 Ø 16 mm = 16.08 cm² ≥ 14.14 cm² (the pile's minimum; As = "
            "5.65 cm²)");

  EXPECT_EQ(FindCheck(r, "ρ")->status, CheckStatus::Pass);
  EXPECT_EQ(FindCheck(r, "VRdmax")->status, CheckStatus::Pass);
  EXPECT_EQ(FindCheck(r, "utilisation")->status, CheckStatus::Pass);
  const ReportCheck* broms = FindCheck(r, "βL");
  EXPECT_EQ(broms->status, CheckStatus::Note);
  EXPECT_EQ(broms->remark, "Broms' deflection needs verifying");
  // Pa = 866 kN < P = 1000 kN.
  EXPECT_EQ(FindCheck(r, "Pa ≥ P")->status, CheckStatus::Fail);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], kMsgVerifyDelta);

  // The section with the steel shown carries the design load with room:
  // only the minimum steel, far more than the load asks for.
  const ReportDiagram& d = r.diagram;
  EXPECT_EQ(d.design.N, 1500.0);
  EXPECT_EQ(d.design.M, 14250.0);
  ASSERT_TRUE(d.MRd.has_value());
  EXPECT_GT(*d.MRd, d.design.M);
  EXPECT_LT(d.utilisation, 1.0);
  ASSERT_GE(d.boundary.size(), 3u);

  const std::string html = ReportHtml(r);
  for (const char* shown :
       {"18.85", "0.1198", "9500", "8 Ø 16 mm = 16.08 cm² ≥ 14.14 cm²",
        "Pile P1 &lt;grid A&amp;3&gt;", "KORVEN 1.0.0, 2026-12-13 14:20",
        ">pass<", ">fail<", ">note<", "<svg"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
  }
  const std::string svg = DiagramSvg(r);
  EXPECT_NE(svg.find("NSd = 1500.00 kN"), std::string::npos);
  EXPECT_NE(svg.find("MSd = 14250.00 kN·cm"), std::string::npos);
}

TEST(Report, HtmlAndSvgAreWellFormedXml) {
  RecordingHost host;
  host["txtBc"] = "<b>&\"cap\"\x01\xff";  // a control byte, a stray byte
  const RunOutcome out = WorkedExample(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));
  const std::string inlined = ReportHtml(r);
  const std::string referenced =
      ReportHtml(r, DiagramEmbedding::ImageReference);
  EXPECT_NE(referenced.find("<img src=\"korven-diagram.svg\""),
            std::string::npos);
  EXPECT_EQ(referenced.find("<svg"), std::string::npos);
  const std::string svg = DiagramSvg(r);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);

  RecordingHost refused;
  refused.Type("0", "1000", "1000", "5000", "50", "8", "5", "1");
  const RunOutcome failed = DesignRun(refused);
  ASSERT_FALSE(failed.completed);
  const Report none = BuildReport(failed, Options('.'));
  EXPECT_FALSE(none.completed);
  EXPECT_EQ(none.error, failed.errorText);

  if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(XmlErrors(inlined, "report.html"), "");
  EXPECT_EQ(XmlErrors(referenced, "report-image.html"), "");
  EXPECT_EQ(XmlErrors(svg, "diagram.svg"), "");
  EXPECT_EQ(XmlErrors(ReportHtml(none), "none.html"), "");
  EXPECT_EQ(XmlErrors(DiagramSvg(none), "none.svg"), "");
}

TEST(Report, CommaSeparatorThroughout) {
  RecordingHost host(',');
  const RunOutcome out = WorkedExample(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options(','));
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    EXPECT_EQ(r.results[i].value, host[kResultFields[i].field]);
  }
  EXPECT_EQ(r.results[0].value, "18,85");
  EXPECT_EQ(r.bars.text,
            "8 Ø 16 mm = 16,08 cm² ≥ 14,14 cm² (the pile's minimum; As = "
            "5,65 cm²)");
  EXPECT_EQ(FindRow(r, "ν")->value, "0,6189");
  EXPECT_EQ(FindRow(r, "γf")->value, "1,5");
  EXPECT_EQ(FindRow(r, "csh")->formula, "97,6 · Nsh / αsh");
  // No number anywhere with a point: values, formulas, numbers, checks.
  for (const ReportSection& s : r.sections) {
    for (const ReportRow& row : s.rows) {
      for (const std::string* text : {&row.value, &row.formula, &row.numbers}) {
        EXPECT_EQ(text->find('.'), std::string::npos)
            << row.symbol << ": " << *text;
      }
    }
  }
  for (const ReportCheck& c : r.checks) {
    EXPECT_EQ(c.values.find('.'), std::string::npos) << c.values;
  }
  // Between the arguments of a function a semicolon, never the comma the
  // numbers use; sentences keep their full stops.
  EXPECT_EQ(FindRow(r, "As,min")->formula, "max(0,1 · NSd / fyd; 0,002 · Ac)");
  EXPECT_EQ(FindRow(r, "As,min")->numbers,
            "max(0,1 · 1500 / 34,78261; 0,002 · 2827,434) = max(4,31; 5,65)");
  EXPECT_EQ(FindRow(r, "Vd")->formula, "max(|Hd|; VRdc)");
  EXPECT_TRUE(HasNote(r, "elastic-perfectly plastic. π = 3,141593"));
  const std::string svg = DiagramSvg(r);
  EXPECT_NE(svg.find("NSd = 1500,00 kN"), std::string::npos);
  if (HaveXmllint()) {
    EXPECT_EQ(XmlErrors(svg, "comma.svg"), "");
  }
}

TEST(Report, NeglectedMomentOfCaseAIsSaid) {
  // nu 1.86, mu 0.004: the whole section compressed, the moment neglected.
  RecordingHost host;
  host.Type("60", "1000", "3000", "300", "1", "8", "5", "1");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  ASSERT_EQ(out.designCase, DesignCase::AllCompressed);
  EXPECT_EQ(out.record.section().ratio.basis, RatioBasis::MomentNeglected);
  const Report r = BuildReport(out, Options('.'));
  EXPECT_TRUE(HasNote(r, "the moment neglected"));
  const ReportCheck* section = FindCheck(r, "utilisation");
  if (section->status != CheckStatus::Pass) {
    EXPECT_NE(section->remark.find("neglected the moment"), std::string::npos);
  }

  RecordingHost plain;
  WorkedExample(plain);
  EXPECT_NE(DesignRun(plain).record.section().ratio.basis,
            RatioBasis::MomentNeglected);
}

// Sb bars of d mm: Sb pi d^2 / 400 cm2, with the program's pi.
double BarsArea(int count, int diameter) {
  return count * kPi * (diameter * diameter) / 400.0;
}

TEST(Report, UpliftIsCheckedAgainstTheShaftAlone) {
  // P -800: the allowable capacity, 866 kN, counts the point, which does
  // not work in tension; the shaft gives 1274 / 2 = 637 kN < 800 kN.
  RecordingHost host;
  host.Type("60", "1000", "-800", "5000", "50", "8", "5", "1");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));
  const ReportCheck* uplift = FindCheck(r, "Psh / 2 ≥ |P|");
  ASSERT_NE(uplift, nullptr);
  EXPECT_EQ(uplift->status, CheckStatus::Fail);
  EXPECT_EQ(uplift->values, "637 kN < 800.00 kN");
  EXPECT_EQ(FindCheck(r, "Pa ≥ P"), nullptr);

  // A tension the shaft carries passes; a compression keeps Pa >= P (the
  // worked example's 1000 kN is more than its 866 kN).
  host["txtP"] = "-600";
  const RunOutcome light = DesignRun(host);
  EXPECT_EQ(FindCheck(BuildReport(light, Options('.')), "Psh / 2 ≥ |P|")->status,
            CheckStatus::Pass);
  RecordingHost plain;
  const Report worked = BuildReport(WorkedExample(plain), Options('.'));
  EXPECT_EQ(FindCheck(worked, "Pa ≥ P")->status, CheckStatus::Fail);
}

TEST(Report, NeglectedMomentWarningIsAmongTheReportsWarnings) {
  RecordingHost host;
  host.Type("122", "2358", "7665", "-1103", "21.3", "12", "9.6", "0.45");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));
  ASSERT_EQ(r.warnings.size(), out.messages.size());
  EXPECT_EQ(r.warnings.back().rfind(kMsgMomentNeglected, 0), 0u);
  EXPECT_EQ(FindCheck(r, "utilisation")->status, CheckStatus::Note);
}

// Counts the non-overlapping occurrences of `part` in `text`.
std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

TEST(Report, LoadCasesAndChangedDesignDataAreShown) {
  struct Host : RecordingHost {
    LoadCases loadCases() const override {
      LoadCases c;
      c.firstName = "G";
      c.more = {{"W", "300", "-20000", "0"}, {"U", "-400", "1000", "10"}};
      return c;
    }
  } host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  host["txtfck"] = "30";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));

  ASSERT_TRUE(r.loadCases.has_value());
  ASSERT_EQ(r.loadCases->rows.size(), 3u);
  EXPECT_EQ(r.loadCases->rows[1][0], "W (governs)");
  EXPECT_EQ(r.loadCases->rows[2][1], "-600.00");  // NSd = 1.5 · -400
  ASSERT_EQ(r.resultNotes.size(), 1u);
  EXPECT_NE(r.resultNotes[0].find("governing load case, W,"), std::string::npos);
  // The checks name the case that decides them: uplift by U, the
  // compression by G.
  EXPECT_NE(FindCheck(r, "Psh / 2 ≥ |P|")->values.find("(case U)"), std::string::npos);
  EXPECT_NE(FindCheck(r, "Pa ≥ P")->values.find("(case G)"), std::string::npos);
  // The changed concrete is marked, the rest are not.
  EXPECT_NE(FindRow(r, "fck(MPa)")->meaning.find("changed from the program's 12"),
            std::string::npos);
  EXPECT_EQ(FindRow(r, "fyk(MPa)")->meaning.find("changed"), std::string::npos);
  EXPECT_TRUE(HasNote(r, "Changed from the program's design data: fck(MPa)."));

  // Three points on the diagram, the governing one named.
  const std::string svg = DiagramSvg(r);
  EXPECT_EQ(Count(svg, "class=\"load-case"), 3u);
  EXPECT_EQ(Count(svg, "class=\"load-case governing\""), 1u);
  EXPECT_NE(svg.find("W (governs)"), std::string::npos);
  EXPECT_NE(ReportHtml(r).find("<th>Utilisation</th>"), std::string::npos);

  // One case: no table, no notes, the program's data said.
  RecordingHost plain;
  const Report one = BuildReport(WorkedExample(plain), Options('.'));
  EXPECT_FALSE(one.loadCases.has_value());
  EXPECT_TRUE(one.resultNotes.empty());
  EXPECT_TRUE(HasNote(one, "The program's design data throughout."));
  EXPECT_EQ(Count(DiagramSvg(one), "class=\"load-case"), 1u);
}

// A number of a table cell as shown.
double Shown(const std::string& cell, char sep = '.') {
  const auto v = ParseNumber(cell, sep);
  EXPECT_TRUE(v.has_value()) << cell;
  return v.value_or(0.0);
}

// The worked example's final strain state, row by row as a checker would
// redo it from the numbers shown: the strains on the line through 3.5 per
// mille at the edge and zero at xi D, each force n As,req / Sb sigma, each
// moment F z, the sums against NSd = 1500 kN and MSd = 14250 kN·cm.
TEST(Report, FinalStateTableOfTheWorkedExample) {
  RecordingHost host;
  const Report r = BuildReport(WorkedExample(host), Options('.'));
  const ReportTable& t = r.finalStateTable;
  ASSERT_EQ(t.columns.size(), 8u);
  EXPECT_EQ(t.columns[6], "z (cm)");
  EXPECT_EQ(t.columns[7], "F · z (kN·cm)");
  // Five levels of 1, 2, 2, 2, 1 bars, the concrete, the sums, the loads
  // and what the sums leave of them.
  ASSERT_EQ(t.rows.size(), 9u);
  const std::vector<std::string> bars = {"1", "2, 8", "3, 7", "4, 6", "5"};
  const double xiD = 0.7284 * 60.0;
  const double barArea = 0.1484;  // cm2, 1.19 / 8 as the note gives it
  bool noted = false;
  for (const std::string& n : t.notes) {
    noted = noted || n.find("0.1484 cm² a bar") != std::string::npos;
  }
  EXPECT_TRUE(noted);
  double sumF = 0.0;
  double sumM = 0.0;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::vector<std::string>& row = t.rows[i];
    const double F = Shown(row[5]);
    const double z = Shown(row[6].empty() ? "0" : row[6]);
    const double M = Shown(row[7]);
    EXPECT_NEAR(M, F * z, 0.005 * (std::fabs(F) + std::fabs(z)) + 0.01) << i;
    sumF += F;
    sumM += M;
    if (i == 5) {
      EXPECT_EQ(row[0], "concrete");
      continue;
    }
    EXPECT_EQ(row[0], bars[i]);
    const double n = Shown(row[1]);
    const double y = Shown(row[2]);
    const double eps = Shown(row[3]);
    const double sigma = Shown(row[4]);
    EXPECT_NEAR(eps, 3.5 * (xiD - y) / xiD, 0.002) << row[0];
    EXPECT_NEAR(sigma, std::clamp(20.0 * eps, -34.7826, 34.7826), 0.03)
        << row[0];
    EXPECT_NEAR(F, n * barArea * sigma, 0.01) << row[0];
    EXPECT_NEAR(z, 30.0 - y, 0.01) << row[0];
  }
  EXPECT_EQ(t.rows[6][0], "Σ");
  EXPECT_EQ(t.rows[6][1], "8");
  EXPECT_NEAR(Shown(t.rows[6][5]), sumF, 0.03);
  EXPECT_NEAR(Shown(t.rows[6][7]), sumM, 0.03);
  // The loads, and the sums within what the searches leave: the force
  // to the digits shown, the moment within 0.0005 Ac fcd D = 72.71 kN·cm.
  EXPECT_EQ(t.rows[7][5], "1500.00");
  EXPECT_EQ(t.rows[7][7], "14250.00");
  EXPECT_EQ(t.rows[6][5], "1500.00");
  EXPECT_NEAR(Shown(t.rows[6][7]), 14250.0, 72.71);
  EXPECT_EQ(t.rows[8][5], "0.00");
  EXPECT_NEAR(Shown(t.rows[8][7]), Shown(t.rows[6][7]) - 14250.0, 0.01);
  EXPECT_NE(t.notes.back().find("72.71 kN·cm"), std::string::npos);

  // The case row: why it is "C", with the limits it was compared with.
  const ReportRow* c = FindRow(r, "case");
  EXPECT_EQ(c->value, "C");
  EXPECT_EQ(c->formula, "0 ≤ ν ≤ 1; μ > μ0; νc,near < ν ≤ νc,far");
  const double mu0 = Shown(FindRow(r, "μ0")->value);
  const double near = Shown(FindRow(r, "νc,near")->value);
  const double far = Shown(FindRow(r, "νc,far")->value);
  EXPECT_LT(mu0, 0.0980);
  EXPECT_LT(near, 0.6189);
  EXPECT_GE(far, 0.6189);
  EXPECT_EQ(c->numbers, "0 ≤ 0.6189 ≤ 1; 0.0980 > " + FindRow(r, "μ0")->value +
                            "; " + FindRow(r, "νc,near")->value +
                            " < 0.6189 ≤ " + FindRow(r, "νc,far")->value);
  for (const char* limit : {"μfar", "μnear"}) {
    EXPECT_NE(FindRow(r, limit), nullptr) << limit;
  }

  // With the comma: the numbers of the table and the case row too.
  RecordingHost comma(',');
  const Report rc = BuildReport(WorkedExample(comma), Options(','));
  for (const std::vector<std::string>& row : rc.finalStateTable.rows) {
    for (std::size_t i = 1; i < row.size(); ++i) {
      EXPECT_EQ(row[i].find('.'), std::string::npos) << row[i];
    }
  }
  EXPECT_EQ(rc.finalStateTable.rows[1][0], "2; 8");
  EXPECT_EQ(FindRow(rc, "case")->numbers.rfind("0 ≤ 0,6189 ≤ 1; 0,0980 > ", 0),
            0u);
}

// The two drawings of the final state, for piles of every kind of state:
// well-formed, every bar drawn, the neutral axis where it crosses the
// section, every bar level on the strain line; placed after the section
// design, inline or as images.
TEST(Report, PrintedTextMarksItsRowsAndStartsAPageBeforeTheOnesAsked) {
  RecordingHost host;
  const Report r = BuildReport(WorkedExample(host), Options('.'));
  // The browser's text has no marks; the printed pages' numbers every row
  // of data once, in order.
  EXPECT_EQ(ReportHtml(r).find("name=\"row-"), std::string::npos);
  const std::string printed = ReportHtml(r, DiagramEmbedding::ImageReference);
  const std::size_t rows = Count(printed, "<a name=\"row-");
  EXPECT_GT(rows, 40u);
  EXPECT_NE(printed.find("<a name=\"row-" + std::to_string(rows - 1) + "\">"),
            std::string::npos);
  // A break before the third row of the code checks (the summary's program
  // checks come first, then the results beside the diagram, then the code
  // checks): the table is closed there and opened again on a new page with
  // its heading row, the text otherwise the same.
  const int third = static_cast<int>(r.checks.size() + r.results.size()) + 2;
  const std::string marked = "<a name=\"row-" + std::to_string(third) + "\">";
  const std::string broken =
      ReportHtml(r, DiagramEmbedding::ImageReference, {third});
  EXPECT_EQ(Count(broken, "<table"), Count(printed, "<table") + 1);
  EXPECT_EQ(Count(broken, "page-break-before: always"),
            Count(printed, "page-break-before: always") + 1);
  const std::size_t at = broken.find(marked);
  const std::size_t reopened = broken.rfind("<table style=\"page-break-before: always\"", at);
  ASSERT_NE(reopened, std::string::npos);
  const std::size_t heading = broken.find("<thead>", reopened);
  EXPECT_LT(heading, at);
  EXPECT_EQ(broken.substr(heading, broken.find("</thead>", heading) - heading),
            printed.substr(printed.find("<thead>", printed.find("Clause") - 300),
                           broken.find("</thead>", heading) - heading));
  EXPECT_EQ(Count(broken, "<a name=\"row-"), rows);
}

TEST(Report, SectionSketchAndStrainDiagram) {
  const struct {
    std::array<const char*, 8> typed;  // D, L, P, M, H, Sb, d', eps_ud
    const char* axis;  // the depth of the neutral axis written; none: ""
  } piles[] = {
      {{"60", "1000", "1000", "5000", "50", "8", "5", "1"}, "43.70 cm"},
      {{"60", "1000", "1000", "-5000", "-50", "7", "5", "1"}, "43.70 cm"},
      {{"60", "1000", "-1000", "3000", "10", "8", "5", "1"}, "4.00 cm"},
      {{"60", "1000", "3500", "2000", "1", "12", "5", "1"}, ""},
      {{"200", "3000", "10000", "3000000", "0", "39", "7.5", "1"}, "107.02 cm"},
      {{"60", "1000", "3000", "0", "0", "8", "5", "1"}, ""},
      {{"60", "1000", "-300", "0", "0", "5", "5", "1"}, ""},
      {{"60", "1000", "1000", "0", "0", "8", "5", "1"}, ""},
      {{"60", "1000", "100", "3000", "10", "1", "5", "1"}, "10.83 cm"},
  };
  const bool xmllint = HaveXmllint();
  for (const auto& pile : piles) {
    SCOPED_TRACE(pile.typed[2] + std::string(" ") + pile.typed[3]);
    RecordingHost host;
    const auto& p = pile.typed;
    host.Type(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const Report r = BuildReport(out, Options('.'));
    const std::string sketch = SectionSketchSvg(r);
    const std::string strain = StrainDiagramSvg(r);
    EXPECT_EQ(sketch.rfind("<?xml", 0), 0u);
    EXPECT_NE(sketch.find("width=\"300\""), std::string::npos);
    EXPECT_EQ(Count(sketch, "class=\"bar\""), static_cast<std::size_t>(
                                                  std::stoi(p[5])));
    EXPECT_EQ(Count(sketch, "class=\"bar-number\""),
              static_cast<std::size_t>(std::stoi(p[5])));
    EXPECT_EQ(Count(strain, "class=\"level\""), r.finalState.levels.size());
    const bool axis = pile.axis[0] != '\0';
    EXPECT_EQ(Count(sketch, "class=\"neutral-axis\""), axis ? 1u : 0u);
    EXPECT_EQ(Count(strain, "class=\"neutral-axis\""), axis ? 1u : 0u);
    if (axis) {
      EXPECT_NE(sketch.find(pile.axis), std::string::npos);
      EXPECT_NE(strain.find(std::string("ξ·D = ") + pile.axis),
                std::string::npos);
    }
    if (r.finalState.kind == FinalStateKind::None) {
      EXPECT_NE(strain.find("No strain state"), std::string::npos);
    }
    if (xmllint) {
      EXPECT_EQ(XmlErrors(sketch, "sketch.svg"), "");
      EXPECT_EQ(XmlErrors(strain, "strain.svg"), "");
    }
  }

  // The worked example's report: both with the checks and the diagram on
  // its first page, before the steps; the final state's table after the
  // section design.
  RecordingHost host;
  const Report r = BuildReport(WorkedExample(host), Options('.'));
  const std::string inlined = ReportHtml(r);
  EXPECT_EQ(Count(inlined, "<svg"), 3u);
  const auto state = inlined.find("Final strain state of the design");
  const auto steps = inlined.find(". Inputs</h2>");
  ASSERT_LT(inlined.find("Section design"), state);
  ASSERT_NE(steps, std::string::npos);
  for (const char* title : {"<title>Section and neutral axis</title>",
                            "<title>Strains over the depth</title>"}) {
    EXPECT_GT(inlined.find(title), inlined.find("Clear cover of the bars")) << title;
    EXPECT_LT(inlined.find(title), steps) << title;
  }
  const std::string referenced = ReportHtml(r, DiagramEmbedding::ImageReference);
  EXPECT_EQ(referenced.find("<svg"), std::string::npos);
  for (const char* image : {kSectionImageName, kStrainImageName, kDiagramImageName}) {
    const auto at = referenced.find(std::string("<img src=\"") + image + "\"");
    EXPECT_LT(at, referenced.find(". Inputs</h2>")) << image;
  }

  // A run that did not complete draws nothing, well-formed still.
  RecordingHost refused;
  refused.Type("0", "1000", "1000", "5000", "50", "8", "5", "1");
  const Report none = BuildReport(DesignRun(refused), Options('.'));
  EXPECT_NE(SectionSketchSvg(none).find("No design to draw"), std::string::npos);
  if (xmllint) {
    EXPECT_EQ(XmlErrors(SectionSketchSvg(none), "none-sketch.svg"), "");
    EXPECT_EQ(XmlErrors(StrainDiagramSvg(none), "none-strain.svg"), "");
  }
}

// The checks of EN 1992-1-1 beside the program's rules, on the worked
// example: D 60 gives Ac = 0.2827 m2, so Table 9.6N asks for 0.5 % of it,
// 14.14 cm2 where the program's minimum gives 5.65; the bars suggested are
// 8 Ø 16 mm = 8 · π · 1.6² / 4 = 16.08 cm2, which the check compares; (6.9)
// with bw = D, z = 0.72 D, nu1 = 0.6 (1 - 12/250) gives VRd,max = 600 · 432
// · 0.5712 · 8.571 / 2 = 634.5 kN.
TEST(Report, CodeChecksAndTheVerdict) {
  RecordingHost host;
  const RunOutcome out = WorkedExample(host);
  const Report r = BuildReport(out, Options('.'));
  const auto find = [&r](std::string_view what) -> const CodeCheck* {
    for (const CodeCheck& c : r.codeChecks) {
      if (c.what.find(what) != std::string::npos) return &c;
    }
    return nullptr;
  };
  ASSERT_NE(find("Minimum longitudinal steel"), nullptr);
  EXPECT_TRUE(find("Minimum longitudinal steel")->pass);
  EXPECT_NE(find("Minimum longitudinal steel")->values.find(
                "8 Ø 16 mm = 16.08 cm² ≥ 14.14 cm²"),
            std::string::npos)
      << find("Minimum longitudinal steel")->values;
  EXPECT_NEAR(find("Minimum longitudinal steel")->capacity, BarsArea(8, 16), 1e-12);
  EXPECT_TRUE(find("Diameter")->pass);
  EXPECT_TRUE(find("Number of longitudinal bars")->pass);
  EXPECT_TRUE(find("crushing")->pass);
  EXPECT_NE(find("crushing")->values.find("VRd,max = 634.52 kN"), std::string::npos);
  EXPECT_TRUE(find("suggested bars carries")->pass);
  EXPECT_FALSE(r.passes);
  // The verdict lists every failing check, the program's and the code's:
  // the axial capacity (866 kN < 1000 kN) and the cover of d' 5 cm.
  EXPECT_EQ(r.verdict,
            "Checks that fail: Axial capacity; Clear cover of the bars (EN "
            "1992-1-1 4.4.1.2, 4.4.1.3(4)).");
  // The window's and the page's line count the same checks.
  EXPECT_EQ(FailingChecksText(out.checks, "Ctrl+I"),
            "2 code checks fail: see the report (Ctrl+I)");
  EXPECT_EQ(BoredPileMinimumSteel(0.6e4), 25.0);
  EXPECT_NEAR(BoredPileMinimumSteel(1.5e4), 37.5, 1e-12);
}

// The bars suggested for the worked example pass every check made of bars:
// 8 Ø 16 mm, clear spacing π (600 − 2 · 50) / 8 − 16 = 180 mm between 25
// and 200 mm.
TEST(Report, WorkedExamplesBarsPassEveryCheckOfBars) {
  RecordingHost host;
  const RunOutcome out = WorkedExample(host);
  const BarChoice& bars = out.record.check.bars;
  EXPECT_EQ(bars.count, 8);
  EXPECT_EQ(bars.diameter, 16);
  EXPECT_TRUE(bars.passes) << bars.text;
  EXPECT_EQ(bars.text,
            "8 Ø 16 mm = 16.08 cm² ≥ 14.14 cm² (the pile's minimum; As = "
            "5.65 cm²)");
  int barChecks = 0;
  for (const CodeCheck& c : out.checks) {
    const bool ofBars = c.what.find("bars") != std::string::npos ||
                        c.what.find("Bar spacing") != std::string::npos ||
                        c.what.find("longitudinal steel of") != std::string::npos;
    if (!ofBars || c.what == "Clear cover of the bars") continue;
    ++barChecks;
    EXPECT_TRUE(c.pass) << c.what << ": " << c.values;
  }
  EXPECT_EQ(barChecks, 7);  // steel, count, As, diameter, two spacings, section
  const CodeCheck* wide = nullptr;
  for (const CodeCheck& c : out.checks) {
    if (c.what == "Bar spacing, largest") wide = &c;
  }
  ASSERT_NE(wide, nullptr);
  EXPECT_NEAR(wide->demand, kPi * 500.0 / 8.0 - 16.0, 1e-9);
}

// Two utilisations, each saying what it is of, and the design's tolerance
// stated in the check that allows it; two VRd,max, with which governs.
TEST(Report, UtilisationsAndStrutResistancesSayWhatTheyAre) {
  RecordingHost host;
  const RunOutcome out = WorkedExample(host);
  const Report r = BuildReport(out, Options('.'));
  const ReportCheck* withAs = FindCheck(r, "utilisation ≤ 1.01");
  ASSERT_NE(withAs, nullptr);
  EXPECT_EQ(withAs->what, "Section with As carries the load");
  EXPECT_EQ(withAs->values.rfind("utilisation with As = ", 0), 0u) << withAs->values;
  EXPECT_NE(withAs->remark.find("the limit is 1 and the design's tolerance 0.01"),
            std::string::npos);
  const CodeCheck* withBars = nullptr;
  const CodeCheck* code = nullptr;
  for (const CodeCheck& c : r.codeChecks) {
    if (c.what.find("suggested bars carries") != std::string::npos) withBars = &c;
    if (c.clause.find("(6.9)") != std::string::npos) code = &c;
  }
  ASSERT_NE(withBars, nullptr);
  EXPECT_EQ(withBars->values.rfind(
                "utilisation with the bars (8 Ø 16 mm) = ", 0),
            0u)
      << withBars->values;
  // More steel, less utilised.
  EXPECT_LT(withBars->demand, out.record.check.utilisation);
  // The program's 0.8 · Ac · 0.6 · fcd = 0.8 · 2827.433 · 0.6 · 0.8571 =
  // 1163.2 kN against (6.9)'s 634.52: the smaller governs, said on both.
  const ReportCheck* program = FindCheck(r, "|Hd| ≤ VRdmax");
  ASSERT_NE(program, nullptr);
  ASSERT_NE(code, nullptr);
  EXPECT_NE(code->remark.find("the program's: 1163.29 kN"), std::string::npos)
      << code->remark;
  for (const std::string* remark : {&program->remark, &code->remark}) {
    EXPECT_EQ(remark->rfind("VRd,max of (6.9), 634.52 kN, governs", 0), 0u)
        << *remark;
  }
  // The steps of the shear say it too, where the program's VRdmax is shown.
  bool said = false;
  for (const ReportSection& section : r.sections) {
    for (const std::string& note : section.notes) {
      said = said || note == "VRd,max by EN 1992-1-1 (6.9) with bw = D and z = 0.72 D "
                             "is 634.52 kN, less than the program's VRdmax: it "
                             "governs (page 1).";
    }
  }
  EXPECT_TRUE(said);
  // The diagram draws both sections, each named.
  const std::string svg = DiagramSvg(r);
  EXPECT_NE(svg.find("class=\"bars-boundary\""), std::string::npos);
  EXPECT_NE(svg.find(">with As<"), std::string::npos);
  EXPECT_NE(svg.find(">with the bars 8 Ø 16 mm = 16.08 cm²<"), std::string::npos);
}

// With several load cases page 1 shows the largest Asw/s of the cases, the
// one the links are for, not the governing case's.
TEST(Report, PageOneShowsTheLargestStirrupsOfTheCases) {
  struct Host : RecordingHost {
    LoadCases loadCases() const override {
      LoadCases c;
      c.firstName = "G";
      // Much more moment, a small shear; then a large shear.
      c.more = {{"M", "1000", "40000", "5"}, {"H", "1000", "2000", "250"}};
      return c;
    }
  } host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const std::vector<CaseDesign>& cases = out.record.cases;
  double largest = 0.0;
  for (const CaseDesign& c : cases) {
    largest = std::max(largest, c.section.areas.AswPerS);
  }
  ASSERT_NE(out.record.governing().name, "H");
  ASSERT_LT(out.results.stirrupArea, largest);
  const Report r = BuildReport(out, Options('.'));
  const ReportRow* row = nullptr;
  for (const ReportRow& x : r.results) {
    if (x.symbol == "Asw/s") row = &x;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->value, FormatNumber(largest, "#0.0000", '.'));
  EXPECT_NE(ReportHtml(r).find("but Asw/s: the largest of the load cases"),
            std::string::npos);
}

// ---- the title block ------------------------------------------------------

TEST(Report, TitleBlockHeadsTheReportWithBlanksToFillByHand) {
  RecordingHost host;
  const RunOutcome out = WorkedExample(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  ReportOptions options = Options('.');
  options.titleBlock = {"Quay <B4> & \"C\"", "P12", "A.\nEngineer", "", "B",
                        ""};
  const Report r = BuildReport(out, options);

  // The six fields in their order, a line break read as a space, the empty
  // date the run's, then the program.
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(TitleBlockEntries(r),
            (Entries{{"Project", "Quay <B4> & \"C\""},
                     {"Pile mark", "P12"},
                     {"Engineer", "A. Engineer"},
                     {"Checker", ""},
                     {"Revision", "B"},
                     {"Date", "2026-12-13"},
                     {"Program", "KORVEN 1.0.0"}}));
  options.titleBlock.date = "13/12/2026";
  EXPECT_EQ(TitleBlockEntries(BuildReport(out, options))[5].second,
            "13/12/2026");

  // At the very top, before the heading and the verdict; the texts
  // escaped; the checker's cell blank.
  const std::string html = ReportHtml(r);
  const std::size_t table = html.find("<table class=\"title-block\"");
  const std::size_t heading = html.find("<h1>");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(html.rfind("<body>\n", table) + 7, table);
  EXPECT_LT(table, heading);
  EXPECT_LT(heading, html.find("Verdict: "));
  const std::string block = html.substr(table, heading - table);
  for (const char* shown :
       {"<th width=\"12%\">Project</th><td width=\"38%\">Quay &lt;B4&gt; "
        "&amp; &quot;C&quot;</td>",
        "<th width=\"12%\">Checker</th><td width=\"38%\">&#160;</td>",
        "<th width=\"12%\">Date</th><td width=\"38%\">2026-12-13</td>",
        "<th width=\"12%\">Program</th><td colspan=\"3\">KORVEN 1.0.0</td>"}) {
    EXPECT_NE(block.find(shown), std::string::npos) << shown << "\n" << block;
  }
  EXPECT_EQ(Count(block, "<tr>"), 4u);

  // A run that stopped still has its title block.
  RecordingHost refused;
  refused.Type("0", "1000", "1000", "5000", "50", "8", "5", "1");
  const std::string stopped = ReportHtml(BuildReport(DesignRun(refused), options));
  EXPECT_LT(stopped.find("P12"), stopped.find("The run did not complete"));

  if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(XmlErrors(html, "title-block.html"), "");
}

// ---- units -----------------------------------------------------------------

// The numbers of the M axis's tick labels of a diagram.
std::vector<double> MomentTicks(const std::string& svg) {
  // The labels under the plot: y = its bottom (422) + 18.
  static const std::regex label(
      "<text x=\"[-0-9.]+\" y=\"440\\.00\" text-anchor=\"middle\">([^<]*)</text>");
  std::vector<double> ticks;
  for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end;
       ++it) {
    if (const auto v = ParseNumber((*it)[1].str(), '.')) ticks.push_back(*v);
  }
  return ticks;
}

// Moments are in kN·cm throughout, the unit of the inputs, written with
// "·"; the table of the results keeps the window's units, and the inputs
// their labels as the window shows them.
TEST(Report, MomentsAreInKilonewtonCentimetresThroughout) {
  struct Host : RecordingHost {
    LoadCases loadCases() const override {
      LoadCases c;
      c.more = {{"W", "300", "-20000", "0"}};
      return c;
    }
  } host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));

  EXPECT_EQ(r.results.back().symbol, "Mm");
  EXPECT_EQ(r.results.back().unit, "kN.cm");
  for (const char* symbol : {"M(kN.cm)", "M1", "M2", "Mm", "MSd", "MRd"}) {
    ASSERT_NE(FindRow(r, symbol), nullptr) << symbol;
    EXPECT_EQ(FindRow(r, symbol)->unit, "kN·cm") << symbol;
  }
  ASSERT_TRUE(r.loadCases.has_value());
  EXPECT_EQ(r.loadCases->columns[2], "MSd (kN·cm)");
  EXPECT_NE(r.resultNotes[0].find(" kN·cm); the largest δ"), std::string::npos)
      << r.resultNotes[0];

  // Outside the results table, "kN.cm" is only the window's label of M.
  const std::string html = ReportHtml(r);
  const std::size_t results = html.find("The results as the window shows them");
  const std::size_t resultsEnd = html.find("</table>", results);
  ASSERT_NE(resultsEnd, std::string::npos);
  const std::string rest = html.substr(0, results) + html.substr(resultsEnd);
  EXPECT_EQ(Count(rest, "kN.cm"), Count(rest, "<b>M(kN.cm)</b>"));
  EXPECT_EQ(Count(rest, "<b>M(kN.cm)</b>"), 1u);
  for (const char* old : {"kN·m", "kN.m", "kNm"}) {
    EXPECT_EQ(html.find(old), std::string::npos) << old;
  }
  EXPECT_NE(html.find("M across in kN·cm"), std::string::npos);

  // The diagram: its axis and its values in kN·cm, the MRd it marks the
  // report's; the ticks span the moments of the loads (20000 kN·cm of W,
  // which would be 200 in kN·m).
  const std::string svg = DiagramSvg(r);
  EXPECT_EQ(svg.find("kN·m"), std::string::npos);
  EXPECT_NE(svg.find(">M (kN·cm)<"), std::string::npos);
  EXPECT_NE(svg.find("MRd = " + FindRow(r, "MRd")->value + " kN·cm"),
            std::string::npos);
  const std::vector<double> ticks = MomentTicks(svg);
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_LE(*std::min_element(ticks.begin(), ticks.end()), -20000.0);
  EXPECT_GE(*std::max_element(ticks.begin(), ticks.end()), *r.diagram.MRd);
}

// ---- the numbers of a row give its value ---------------------------------

// Evaluates the "Numbers" text of a row as a checker would with a
// calculator: numbers (with `sep`), + − · /, parentheses, |x|, max(a; b)
// and min(a; b) (a comma between arguments where the separator is the
// point), the powers ² ⁴ ^¼ and 10⁴. None for a text that is no formula
// ("D = 60 cm", "|a| > |b|").
class Calculator {
 public:
  Calculator(std::string_view text, char sep) : s_(text), sep_(sep) {}
  std::optional<double> Value() {
    const double v = Sum();
    Space();
    if (!ok_ || i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  bool Eat(std::string_view token) {
    Space();
    if (s_.substr(i_, token.size()) != token) return false;
    i_ += token.size();
    return true;
  }
  void Space() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  double Sum() {
    double v = Product();
    for (;;) {
      if (Eat("+")) {
        v += Product();
      } else if (Eat("−") || Eat("-")) {
        v -= Product();
      } else {
        return v;
      }
    }
  }
  double Product() {
    double v = Power();
    for (;;) {
      if (Eat("·")) {
        v *= Power();
      } else if (Eat("/")) {
        v /= Power();
      } else {
        return v;
      }
    }
  }
  double Power() {
    double v = Atom();
    for (;;) {
      if (Eat("²")) {
        v = v * v;
      } else if (Eat("⁴")) {
        v = v * v * v * v;
      } else if (Eat("^¼")) {
        v = std::pow(v, 0.25);
      } else {
        return v;
      }
    }
  }
  double Atom() {
    if (Eat("10⁴")) return 1e4;
    // A negative number put in: "1.5 · -100".
    if (Eat("−") || Eat("-")) return -Atom();
    if (Eat("(")) {
      const double v = Sum();
      ok_ = ok_ && Eat(")");
      return v;
    }
    if (Eat("|")) {
      const double v = std::fabs(Sum());
      ok_ = ok_ && Eat("|");
      return v;
    }
    for (const bool largest : {true, false}) {
      if (Eat(largest ? "max(" : "min(")) {
        const double a = Sum();
        ok_ = ok_ && (Eat(";") || Eat(","));
        const double b = Sum();
        ok_ = ok_ && Eat(")");
        return largest ? std::max(a, b) : std::min(a, b);
      }
    }
    Space();
    const std::size_t from = i_;
    while (i_ < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == sep_)) {
      ++i_;
    }
    const auto v = ParseNumber(s_.substr(from, i_ - from), sep_);
    if (!v) ok_ = false;
    return v.value_or(0.0);
  }

  std::string_view s_;
  char sep_;
  std::size_t i_ = 0;
  bool ok_ = true;
};

// Evaluates every row of `r` whose numbers are a formula and compares it
// with the value shown; returns how many rows it checked.
int CheckNumbersGiveValues(const Report& r, char sep, const std::string& of) {
  int checked = 0;
  for (const ReportSection& section : r.sections) {
    for (const ReportRow& row : section.rows) {
      const std::string numbers = row.numbers.substr(0, row.numbers.find(" ="));
      const auto v = Calculator(numbers, sep).Value();
      if (row.numbers.empty() || !v) continue;
      const auto shown = ParseNumber(row.value, sep);
      EXPECT_TRUE(shown) << of << " " << row.symbol << " " << row.value;
      if (!shown) continue;
      const std::size_t at = row.value.find(sep);
      const int decimals =
          at == std::string::npos ? 0 : static_cast<int>(row.value.size() - at - 1);
      // Half a unit of the last place shown, and what the seven
      // significant digits of the numbers put in may leave.
      EXPECT_NEAR(*v, *shown, 0.5 * std::pow(10.0, -decimals) + 2e-6 * std::fabs(*v))
          << of << " " << row.symbol << ": " << row.numbers << " gives " << *v
          << ", shown " << row.value;
      ++checked;
    }
  }
  return checked;
}

// Every row whose numbers are a formula gives its value at the digits the
// value is shown with: a checker reproduces the report without guessing
// the digits it left out.
TEST(Report, TheNumbersOfEveryRowGiveItsValue) {
  const struct {
    std::array<const char*, 8> typed;  // D, L, P, M, H, Sb, d', eps_ud
    char sep;
  } piles[] = {
      {{"60", "1000", "1000", "5000", "50", "8", "5", "1"}, '.'},
      {{"60", "1000", "1000", "5000", "50", "8", "5", "1"}, ','},
      {{"90", "1500", "2500", "-18000", "120", "7", "6", "0.8"}, '.'},
      {{"45", "800", "-300", "4000", "25", "6", "4", "1.5"}, '.'},
      {{"120", "2400", "6000", "30000", "300", "20", "7.5", "2"}, '.'},
  };
  int checked = 0;
  for (const auto& pile : piles) {
    RecordingHost host(pile.sep);
    auto typed = pile.typed;
    std::string cover = typed[6];
    if (pile.sep == ',') std::replace(cover.begin(), cover.end(), '.', ',');
    std::string eps = typed[7];
    if (pile.sep == ',') std::replace(eps.begin(), eps.end(), '.', ',');
    host.Type(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5], cover, eps);
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const Report r = BuildReport(out, Options(pile.sep));
    for (const ReportSection& section : r.sections) {
      for (const ReportRow& row : section.rows) {
        const std::string numbers = row.numbers.substr(0, row.numbers.find(" ="));
        const auto v = Calculator(numbers, pile.sep).Value();
        if (row.numbers.empty() || !v) continue;
        const auto shown = ParseNumber(row.value, pile.sep);
        ASSERT_TRUE(shown) << row.symbol << " " << row.value;
        const std::size_t at = row.value.find(pile.sep);
        const int decimals =
            at == std::string::npos ? 0 : static_cast<int>(row.value.size() - at - 1);
        // Half a unit of the last place shown, and what the seven
        // significant digits of the numbers put in may leave.
        EXPECT_NEAR(*v, *shown, 0.5 * std::pow(10.0, -decimals) + 2e-6 * std::fabs(*v))
            << row.symbol << ": " << row.numbers << " gives " << *v << ", shown "
            << row.value;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 5 * 30);
}

// A pile of several load cases: every step is the governing case's, its
// loads stated at the top of the steps and put into every formula, so the
// numbers give the values shown and the values are those of the case's
// line in the table of load cases.
TEST(Report, EveryStepOfSeveralLoadCasesIsTheGoverningCases) {
  struct Loads {
    const char* name;
    double P;  // kN
    int M;     // kN.cm
    double H;  // kN
  };
  struct Pile {
    std::array<const char*, 5> typed;  // D, L, Sb, d', eps_ud
    std::vector<std::pair<const char*, const char*>> data;
    std::vector<Loads> cases;          // the first is the P, M, H fields'
    bool eitherDirection;
    char sep;
    bool firstGoverns;
  };
  const Pile piles[] = {
      // C30/37 with αcc 0.85, B500, a stiff clay: the governing case is a
      // wind case, light on P, reversed or not.
      {{"80", "1800", "12", "9.5", "4.5"},
       {{"txtfck", "30"}, {"txtfyk", "500"}, {"txtAlfacc", "0.85"},
        {"txtNsh", "25"}, {"txtNp", "40"}},
       {{"G", 1400, 2000, 10}, {"W1", 1200, 20000, 100}, {"W2", 400, 20000, 100}},
       true, '.', false},
      // The same in the comma's locale, one direction.
      {{"80", "1800", "12", "9,5", "4,5"},
       {{"txtfck", "30"}, {"txtfyk", "500"}, {"txtAlfacc", "0,85"},
        {"txtNsh", "25"}, {"txtNp", "40"}},
       {{"G", 1400, 2000, 10}, {"W1", 1200, 20000, 100}, {"W2", 400, 20000, 100}},
       false, ',', false},
      // The typed case governs: its texts are the steps' numbers.
      {{"60", "1000", "8", "5", "1"},
       {},
       {{"G", 1000, 15000, 60}, {"Q", 800, 2000, 10}, {"U", 300, -4000, 5}},
       false, '.', true},
      // Uplift and a negative moment govern.
      {{"60", "1000", "8", "5", "1"},
       {},
       {{"1", 900, 1000, 10}, {"T", -500, -30000, -80}},
       true, '.', false},
  };
  for (const Pile& pile : piles) {
    struct Host : RecordingHost {
      using RecordingHost::RecordingHost;
      LoadCases cases;
      LoadCases loadCases() const override { return cases; }
    } host(pile.sep);
    const auto text = [&](double v) { return ShortestNumber(v, pile.sep); };
    const Loads& first = pile.cases.front();
    host.Type(pile.typed[0], pile.typed[1], text(first.P),
              std::to_string(first.M), text(first.H), pile.typed[2],
              pile.typed[3], pile.typed[4]);
    for (const auto& [field, value] : pile.data) host[field] = value;
    host.cases.firstName = first.name;
    for (std::size_t k = 1; k < pile.cases.size(); ++k) {
      const Loads& c = pile.cases[k];
      host.cases.more.push_back(
          {c.name, text(c.P), std::to_string(c.M), text(c.H)});
    }
    host.cases.eitherDirection = pile.eitherDirection;
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const Report r = BuildReport(out, Options(pile.sep));
    const std::string of = std::string(pile.typed[0]) + " " + pile.cases[1].name;
    // Every formula's numbers give its value.
    EXPECT_GT(CheckNumbersGiveValues(r, pile.sep, of), 30) << of;

    // The governing case, as the table of load cases marks it.
    ASSERT_TRUE(r.loadCases.has_value()) << of;
    std::string governing;
    std::vector<std::string> line;
    for (const auto& row : r.loadCases->rows) {
      const std::string mark = " (governs)";
      if (row[0].size() > mark.size() &&
          row[0].compare(row[0].size() - mark.size(), mark.size(), mark) == 0) {
        governing = row[0].substr(0, row[0].size() - mark.size());
        line = row;
      }
    }
    ASSERT_FALSE(governing.empty()) << of;
    EXPECT_EQ(governing == first.name, pile.firstGoverns) << of << " " << governing;

    // Its loads from this test's own table, a reversed case's M and H the
    // other way.
    const std::string reversed = " reversed";
    const bool isReversed =
        governing.size() > reversed.size() &&
        governing.compare(governing.size() - reversed.size(), reversed.size(),
                          reversed) == 0;
    const std::string named =
        isReversed ? governing.substr(0, governing.size() - reversed.size())
                   : governing;
    const auto loads = std::find_if(pile.cases.begin(), pile.cases.end(),
                                    [&](const Loads& c) { return c.name == named; });
    ASSERT_NE(loads, pile.cases.end()) << of << " " << governing;
    const double sign = isReversed ? -1.0 : 1.0;
    const double P = loads->P, M = sign * loads->M, H = sign * loads->H + 0.0;

    // Stated at the top of the steps: the case and its P, M and H, before
    // the first step that computes.
    std::size_t top = r.sections.size(), axial = r.sections.size();
    for (std::size_t i = 0; i < r.sections.size(); ++i) {
      if (r.sections[i].heading.find("Governing load case") != std::string::npos) top = i;
      if (r.sections[i].heading.find("Axial capacity") != std::string::npos) axial = i;
    }
    ASSERT_LT(top, axial) << of;
    EXPECT_NE(r.sections[top].heading.find(governing), std::string::npos) << of;
    EXPECT_EQ(FindRow(r, "load case")->value, governing) << of;
    EXPECT_EQ(Shown(FindRow(r, "P")->value, pile.sep), P) << of;
    EXPECT_EQ(Shown(FindRow(r, "M")->value, pile.sep), M) << of;
    EXPECT_EQ(Shown(FindRow(r, "H")->value, pile.sep), H) << of;

    // The steps use those loads: NSd = γf P, Hd = γf H by hand, with the
    // program's γf of 1.5.
    EXPECT_NEAR(Shown(FindRow(r, "NSd")->value, pile.sep), 1.5 * P, 0.005) << of;
    EXPECT_NEAR(Shown(FindRow(r, "Hd")->value, pile.sep), 1.5 * H, 0.005) << of;
    // ... and the steps' values are the case's line of the table.
    EXPECT_EQ(FindRow(r, "NSd")->value, line[1]) << of;
    EXPECT_EQ(Shown(FindRow(r, "MSd")->value, pile.sep),
              Shown(line[2], pile.sep)) << of;
    EXPECT_EQ(FindRow(r, "Mm")->value, line[3]) << of;
    EXPECT_EQ(FindRow(r, "δ")->value, line[4]) << of;
    EXPECT_EQ(FindRow(r, "Asw/s")->value, line[8]) << of;

  }
}

// The limits of the case, the final state's ξ and strains, MRd and the
// utilisation each say how they were found: a formula whose numbers give
// the value, or the search that produced it and the state it stopped at.
TEST(Report, LimitsStatesAndResistanceSayHowTheyWereFound) {
  const struct {
    std::array<const char*, 8> typed;  // D, L, P, M, H, Sb, d', eps_ud
  } piles[] = {
      {{"60", "1000", "1000", "5000", "50", "8", "5", "1"}},       // C
      {{"90", "1500", "2500", "-18000", "120", "7", "6", "0.8"}},  // negative M
      {{"45", "800", "-300", "4000", "25", "6", "4", "1.5"}},      // tension
      {{"120", "2400", "6000", "30000", "300", "20", "7.5", "2"}},
      {{"30", "600", "900", "200", "5", "6", "4", "1"}},           // case A
      {{"80", "1800", "400", "20000", "100", "12", "9.5", "4.5"}},
  };
  for (const auto& pile : piles) {
    RecordingHost host;
    const auto& v = pile.typed;
    host.Type(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const Report r = BuildReport(out, Options('.'));
    const std::string of = std::string(v[0]) + "/" + v[2];
    const SectionRecord& s = out.record.section();
    // Found by a formula: its numbers evaluate.
    std::vector<std::string> evaluated = {"μfar", "μnear"};
    if (s.nu > 0.0 && s.nu < 1.0) evaluated.push_back("μ0");
    if (r.diagram.MRd) evaluated.push_back("MRd");
    if (std::isfinite(r.diagram.utilisation) && r.diagram.utilisation > 0.0) {
      evaluated.push_back("η");
    }
    if (HasStrainState(s.ratio.basis)) evaluated.push_back("εs");
    for (const std::string& symbol : evaluated) {
      const ReportRow* row = FindRow(r, symbol);
      ASSERT_NE(row, nullptr) << of << " " << symbol;
      EXPECT_FALSE(row->formula.empty()) << of << " " << symbol;
      EXPECT_TRUE(Calculator(row->numbers, '.').Value().has_value())
          << of << " " << symbol << ": " << row->numbers;
    }
    // Found at a state: the state is given.
    for (const char* symbol : {"νc,far", "νc,near"}) {
      const ReportRow* row = FindRow(r, symbol);
      ASSERT_NE(row, nullptr) << of << " " << symbol;
      EXPECT_FALSE(row->formula.empty()) << of << " " << symbol;
      EXPECT_NE(row->numbers.find("ξ = "), std::string::npos) << of << " " << symbol;
    }
    // ξ far and near by hand from d' and D.
    const double delta = std::stod(v[6]) / std::stod(v[0]);
    // "ξ = 1 − 5 / 60 = 0.9167, εc = ...": the state's ξ after its rule.
    const auto stateXi = [](const ReportRow* row) {
      const std::string& n = row->numbers;
      const std::size_t from = n.find(" = ", n.find("ξ = ") + 4) + 3;
      return Shown(n.substr(from, n.find(',', from) - from));
    };
    EXPECT_NEAR(stateXi(FindRow(r, "νc,far")), 1.0 - delta, 5.0001e-5) << of;
    EXPECT_NEAR(stateXi(FindRow(r, "νc,near")), delta, 5.0001e-5) << of;
    if (HasStrainState(s.ratio.basis)) {
      EXPECT_NE(FindRow(r, "ξ")->numbers.find("stopped at ξ = "), std::string::npos)
          << of;
      EXPECT_NE(FindRow(r, "ξ")->numbers.find("ΣN − NSd = "), std::string::npos)
          << of;
    }
    EXPECT_GT(CheckNumbersGiveValues(r, '.', of), 30) << of;
  }
}

TEST(SuggestBars, SmallestDiameterWhoseAreaIsEnough) {
  // Exactly the area of a diameter takes that diameter, a little more the
  // next one.
  for (const int count : {1, 8, 39}) {
    for (std::size_t k = 0; k < std::size(kBarDiameters); ++k) {
      const int d = kBarDiameters[k];
      const BarChoice at = SuggestBars(count, BarsArea(count, d), '.');
      EXPECT_EQ(at.diameter, d) << count;
      EXPECT_TRUE(at.enough);
      EXPECT_EQ(at.area, BarsArea(count, d));
      const BarChoice above =
          SuggestBars(count, std::nextafter(BarsArea(count, d), 1e9), '.');
      EXPECT_EQ(above.diameter,
                k + 1 < std::size(kBarDiameters) ? kBarDiameters[k + 1] : 0);
    }
  }
  struct Case {
    int count;
    double As;
    const char* text;
  };
  const Case cases[] = {
      {8, 5.65, "8 Ø 10 mm = 6.28 cm² ≥ 5.65 cm²"},
      {8, 6.29, "8 Ø 12 mm = 9.05 cm² ≥ 6.29 cm²"},
      {1, 5.65, "1 Ø 28 mm = 6.16 cm² ≥ 5.65 cm²"},
      {8, 0.0, "8 Ø 10 mm = 6.28 cm² ≥ 0.00 cm²"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SuggestBars(c.count, c.As, '.').text, c.text);
  }
  // 8 bars of 40 mm give 100.53 cm2.
  const BarChoice short40 = SuggestBars(8, 120.0, ',');
  EXPECT_FALSE(short40.enough);
  EXPECT_EQ(short40.diameter, 0);
  EXPECT_EQ(short40.text.rfind("8 Ø 40 mm = 100,53 cm² < 120,00 cm²", 0), 0u)
      << short40.text;
  EXPECT_NE(short40.text.find("not enough"), std::string::npos);
  EXPECT_FALSE(SuggestBars(8, std::nan(""), '.').enough);
}

// A given soil profile: the axial capacity layer by layer, every formula's
// numbers giving its value in both separators, the table of layers with its
// sums, and the drawing; the program's profile keeps the one-clay rows.
TEST(Report, ASoilProfileIsReportedLayerByLayer) {
  const auto texts = [](char sep) {
    InputTexts t;
    SetDefaultTexts(t, sep);
    const std::pair<const char*, const char*> typed[] = {
        {"txtH", "60"},  {"txtDp", "1000"}, {"txtP", "1000"}, {"txtM", "5000"},
        {"txtFh", "50"}, {"txtSb", "8"},    {"txtdl", "5"},   {"txtEUD", "1"},
        {"txtBc", "120"}, {"txtDc", "80"},  {"txta", "20"},   {"txtb", "10"}};
    for (const auto& [field, text] : typed) {
      for (std::size_t i = 0; i < kInputFields.size(); ++i) {
        if (std::string_view(kInputFields[i].field) == field) t[i] = text;
      }
    }
    return t;
  };
  const auto soil = [](char sep) {
    SoilTexts s;
    const std::string a = sep == ',' ? "2,5" : "2.5";
    const std::string b = sep == ',' ? "7,25" : "7.25";
    s.layers.rows = {{"0", "fill", "3", "", "", ""},
                     {a, "soft clay", "4", "", "", ""},
                     {b, "stiff clay", "30", "180", "", ""}};
    s.waterTable = "2";
    return s;
  };
  for (const char sep : {'.', ','}) {
    const RunOutcome out =
        ComputeRun(texts(sep), ComputeOptions{sep}, {}, soil(sep));
    ASSERT_TRUE(out.completed) << out.errorText;
    const Report r = BuildReport(out, Options(sep));
    const std::string of(1, sep);
    EXPECT_GT(CheckNumbersGiveValues(r, sep, of), 30) << of;
    // A row for each layer's cohesion and resistance, measured su as such.
    for (const char* symbol : {"cu,1", "Psh,1", "cu,2", "Psh,2", "cu,3",
                               "Psh,3", "csh", "Psh", "cp"}) {
      EXPECT_NE(FindRow(r, symbol), nullptr) << symbol;
    }
    EXPECT_EQ(FindRow(r, "cu,3")->formula, "su,3");
    EXPECT_EQ(FindRow(r, "cp")->formula, "su,3");
    // The design data list the profile's blow counts, not the data's 20 and
    // 30 the run set aside: (3 * 2.5 + 4 * 4.75 + 30 * 2.75) / 10 = 10.9
    // along the shaft, 30 at the toe.
    ASSERT_NE(FindRow(r, "Nsh(bpf)"), nullptr);
    EXPECT_EQ(FindRow(r, "Nsh(bpf)")->value, sep == ',' ? "10,9" : "10.9");
    EXPECT_NE(FindRow(r, "Nsh(bpf)")->meaning.find("from the soil profile"),
              std::string::npos);
    EXPECT_EQ(FindRow(r, "Np(bpf)")->value, "30");
    ASSERT_TRUE(r.soilTable.has_value());
    const ReportTable& table = *r.soilTable;
    ASSERT_EQ(table.rows.size(), 4u);  // three layers and the shaft
    const auto number = [&](const std::string& text) {
      return ParseNumber(text, sep).value_or(std::nan(""));
    };
    // The lengths make up the shaft, the resistances its Psh.
    double length = 0.0;
    double capacity = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
      length += number(table.rows[i][3]);
      capacity += number(table.rows[i][7]);
    }
    EXPECT_NEAR(length, 10.0, 1e-9);
    EXPECT_NEAR(number(table.rows[3][3]), 10.0, 1e-9);
    EXPECT_NEAR(capacity, number(table.rows[3][7]), 0.015);
    EXPECT_EQ(table.rows[2][6], "measured");
    EXPECT_EQ(table.rows[1][6], "from N");
    // Length-weighted N: (3 · 2.5 + 4 · 4.75 + 30 · 2.75) / 10 = 10.9.
    EXPECT_NEAR(number(table.rows[3][4]), 10.9, 1e-9);
    // The profile as given: every layer, ε50 from Reese's table where not
    // given (su 22.5 kPa from N 3: 0.02; 30 kPa: 0.01; 180 kPa: 0.005).
    ASSERT_TRUE(r.soilProfile.has_value());
    ASSERT_EQ(r.soilProfile->rows.size(), 3u);
    const char* eps50[] = {"0.02", "0.01", "0.005"};
    for (std::size_t i = 0; i < 3; ++i) {
      std::string expected = eps50[i];
      if (sep == ',') std::replace(expected.begin(), expected.end(), '.', ',');
      EXPECT_EQ(r.soilProfile->rows[i][6], expected + " (from su)");
      EXPECT_EQ(r.soilProfile->rows[i][5], "8");
    }
    const std::string html = ReportHtml(r);
    EXPECT_NE(html.find("Soil profile as given"), std::string::npos);
    EXPECT_NE(html.find("Soil profile along the shaft"), std::string::npos);
    EXPECT_NE(html.find("<title>Soil profile</title>"), std::string::npos);
    EXPECT_NE(html.find("stiff clay: N 30, su 180 kPa"), std::string::npos);
    EXPECT_NE(SoilDrawingSvg(r).find("stroke-dasharray"), std::string::npos);
  }
  // The program's profile: the one-clay rows as before, no layers.
  const RunOutcome out = ComputeRun(texts('.'), ComputeOptions{});
  ASSERT_TRUE(out.completed) << out.errorText;
  const Report r = BuildReport(out, Options('.'));
  EXPECT_FALSE(r.soilTable.has_value());
  EXPECT_FALSE(r.soilProfile.has_value());
  EXPECT_EQ(FindRow(r, "csh")->numbers, "97.6 · 20 / 13");
  EXPECT_EQ(FindRow(r, "Psh,1"), nullptr);
  EXPECT_EQ(ReportHtml(r).find("<title>Soil profile</title>"),
            std::string::npos);
}

// The soil drawing: every layer named with its N (and su), a name that
// looks like markup escaped, the water table, and the pile to the scale of
// the depths: its rectangle ends on the line of a boundary at the toe.
TEST(Report, TheSoilDrawingShowsTheLayersTheWaterAndThePileToScale) {
  SoilProfile soil;
  soil.waterTable = 1.5;
  soil.layers = {{0.0, "<fill & rubble>", 3, std::nullopt, 8, std::nullopt},
                 {4.0, "clay", 12, 95.0, 8, std::nullopt},
                 {8.0, "", 40, std::nullopt, 8, std::nullopt}};
  const std::string svg = SoilProfileSvg(soil, 80, 800, ',');
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("&lt;fill &amp; rubble&gt;: N 3"), std::string::npos);
  EXPECT_EQ(svg.find("<fill"), std::string::npos);
  EXPECT_NE(svg.find("clay: N 12, su 95 kPa"), std::string::npos);
  EXPECT_NE(svg.find("layer 3: N 40"), std::string::npos);
  EXPECT_NE(svg.find("1,5 m"), std::string::npos);  // the water, with ','
  EXPECT_NE(svg.find("<polygon"), std::string::npos);
  EXPECT_NE(svg.find("L = 8 m"), std::string::npos);
  // The third layer's top at 8 m is the toe: the layer's rectangle starts
  // where the pile's ends.
  const std::regex rect(
      "<rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" "
      "height=\"([0-9.]+)\"");
  std::vector<std::array<double, 4>> rects;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect);
       it != std::sregex_iterator(); ++it) {
    rects.push_back({std::stod((*it)[1]), std::stod((*it)[2]),
                     std::stod((*it)[3]), std::stod((*it)[4])});
  }
  ASSERT_EQ(rects.size(), 5u);  // the background, three layers, the pile
  const auto& pile = rects[4];
  const auto& third = rects[3];
  EXPECT_NEAR(pile[1] + pile[3], third[1], 0.011);
  // To scale: the first layer (4 m) is as tall as half the pile (8 m).
  EXPECT_NEAR(rects[1][3], pile[3] / 2.0, 0.011);
}

}  // namespace
}  // namespace korven
