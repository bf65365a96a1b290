// The report as one HTML5 document, written as well-formed XML too: tables,
// headings, paragraphs, bold and coloured spans, so that a plain rich-text
// renderer shows all of it, and print CSS for A4 that such a renderer may
// ignore without hiding anything.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/markup.h"
#include "report/report.h"

namespace korven {
namespace {

using report_markup::AppendEscaped;

constexpr const char* kStyle = R"(@page { size: A4; margin: 14mm 14mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 8.5pt; color: #000000; }
h1 { font-size: 14pt; margin: 0 0 2pt 0; }
h2 { font-size: 11pt; margin: 9pt 0 3pt 0; page-break-after: avoid; }
p { margin: 2pt 0; }
table { border-collapse: collapse; margin: 3pt 0 4pt 0; page-break-inside: auto; }
tr { page-break-inside: avoid; }
th, td { border: 1px solid #999999; padding-top: 1px; padding-bottom: 1px; padding-left: 4px; padding-right: 4px; vertical-align: top; }
th { background-color: #eeeeee; text-align: left; }
td.v { text-align: right; white-space: nowrap; }
table.layout { border-collapse: separate; margin: 0; }
td.layout { border: none; padding: 0 6pt 0 0; }
td.layout svg { width: 100%; height: auto; }
.new-page { page-break-before: always; }
.pictures { page-break-inside: avoid; }
table.title-block { width: 100%; margin: 0 0 10pt 0; }
table.title-block td { height: 16pt; }
)";

// Colours of the verdicts; the words say the same.
const char* VerdictColour(CheckStatus s) {
  switch (s) {
    case CheckStatus::Pass:
      return "#1a7f37";
    case CheckStatus::Fail:
      return "#b42318";
    case CheckStatus::Note:
      return "#9a6700";
  }
  return "#000000";
}

class Html {
 public:
  std::string out;
  // The printed pages' text: every row of data is marked with its number
  // (an anchor "row-N"), and the rows of `breaks` start a new page.
  bool marked = false;
  const std::vector<int>* breaks = nullptr;

  void Raw(std::string_view markup) { out.append(markup); }
  void Text(std::string_view text) { AppendEscaped(out, text); }
  // <tag>text</tag>
  void Element(const char* tag, std::string_view text) {
    out += '<';
    out += tag;
    out += '>';
    Text(text);
    out += "</";
    out += tag;
    out += ">\n";
  }
  void TableStart() {
    Raw(kTableTag);
    headingStart_ = out.size();
    rowsInTable_ = 0;
  }
  // A row of data of the table last started: on the printed pages, where
  // it must start a page, the table is closed before it and opened again,
  // with its heading row, on a new page.
  void DataRow() {
    if (rowsInTable_++ == 0) heading_ = out.substr(headingStart_);
    if (breaks != nullptr &&
        std::find(breaks->begin(), breaks->end(), rowNumber_) != breaks->end()) {
      Raw("</table>\n<table style=\"page-break-before: always\"");
      Raw(std::string_view(kTableTag).substr(6));
      Raw(heading_);
    }
    Raw("<tr>");
    rowOpen_ = true;
  }
  // Opens a cell; the first of a row of data carries the row's mark.
  void OpenCell(std::string_view tag) {
    Raw(tag);
    if (!rowOpen_) return;
    if (marked) Raw("<a name=\"row-" + std::to_string(rowNumber_) + "\"></a>");
    rowOpen_ = false;
    ++rowNumber_;
  }
  // The heading row, repeated where the table runs onto a new page.
  void HeaderRow(std::initializer_list<const char*> cells) {
    Raw("<thead><tr>");
    for (const char* c : cells) {
      Raw("<th>");
      Text(c);
      Raw("</th>");
    }
    Raw("</tr></thead>\n");
  }
  void Cell(std::string_view text, bool value = false) {
    OpenCell(value ? "<td class=\"v\" align=\"right\">" : "<td>");
    Text(text);
    Raw("</td>");
  }
  void Verdict(CheckStatus s) {
    Raw("<span style=\"color:");
    Raw(VerdictColour(s));
    Raw("\"><b>");
    Text(CheckWord(s));
    Raw("</b></span>");
  }

 private:
  static constexpr const char* kTableTag =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
  std::size_t headingStart_ = 0;  // where the heading of the table starts
  std::string heading_;           // its heading row, as written
  int rowsInTable_ = 0;
  int rowNumber_ = 0;  // of the rows of data of the whole document
  bool rowOpen_ = false;
};

void Rows(Html& h, const std::vector<ReportRow>& rows) {
  bool formulas = false;
  bool meanings = false;
  for (const ReportRow& r : rows) {
    formulas = formulas || !r.formula.empty() || !r.numbers.empty();
    meanings = meanings || !r.meaning.empty();
  }
  h.TableStart();
  h.Raw("<thead><tr><th>Symbol</th>");
  if (meanings) h.Raw("<th>Meaning</th>");
  if (formulas) h.Raw("<th>Formula</th><th>Numbers</th>");
  h.Raw("<th>Value</th><th>Unit</th></tr></thead>\n");
  for (const ReportRow& r : rows) {
    h.DataRow();
    h.OpenCell("<td>");
    h.Raw("<b>");
    h.Text(r.symbol);
    h.Raw("</b></td>");
    if (meanings) h.Cell(r.meaning);
    if (formulas) {
      h.Cell(r.formula);
      h.Cell(r.numbers);
    }
    h.Cell(r.value, true);
    h.Cell(r.unit);
    h.Raw("</tr>\n");
  }
  h.Raw("</table>\n");
}

void Checks(Html& h, const std::vector<ReportCheck>& checks) {
  h.TableStart();
  h.HeaderRow({"Check", "Condition", "Values", "Verdict", "Remark"});
  for (const ReportCheck& c : checks) {
    h.DataRow();
    h.Cell(c.what);
    h.Cell(c.condition);
    h.Cell(c.values);
    h.Raw("<td>");
    h.Verdict(c.status);
    h.Raw("</td>");
    h.Cell(c.remark);
    h.Raw("</tr>\n");
  }
  h.Raw("</table>\n");
}

void Table(Html& h, const ReportTable& table) {
  h.TableStart();
  h.Raw("<thead><tr>");
  for (const std::string& c : table.columns) h.Element("th", c);
  h.Raw("</tr></thead>\n");
  for (const std::vector<std::string>& row : table.rows) {
    h.DataRow();
    for (std::size_t i = 0; i < row.size(); ++i) h.Cell(row[i], i > 0);
    h.Raw("</tr>\n");
  }
  h.Raw("</table>\n");
}

// The title block heading the report: a bordered table of the captions and
// their texts, two to a row. A field left empty is a blank cell, kept the
// height of a line, for the checker to write in on the print.
void TitleBlockTable(Html& h, const Report& report) {
  const auto entries = TitleBlockEntries(report);
  h.Raw(
      "<table class=\"title-block\" width=\"100%\" border=\"1\" "
      "cellspacing=\"0\" cellpadding=\"3\">\n");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool first = i % 2 == 0;
    const bool alone = first && i + 1 == entries.size();
    if (first) h.Raw("<tr>");
    h.Raw("<th width=\"12%\">");
    h.Text(entries[i].first);
    h.Raw(alone ? "</th><td colspan=\"3\">" : "</th><td width=\"38%\">");
    if (entries[i].second.empty()) {
      h.Raw("&#160;");
    } else {
      h.Text(entries[i].second);
    }
    h.Raw("</td>");
    if (!first || alone) h.Raw("</tr>\n");
  }
  h.Raw("</table>\n");
}

// The final strain state of the design after the section design: its table
// of bar levels, and the section sketch beside the strain diagram.

// A picture of the report at `width` pixels of the page (its height in
// proportion): inline SVG, or the image of that name.
void Picture(Html& h, DiagramEmbedding embedding, const std::string& svg,
             const char* name, int width, int height, const char* alt) {
  if (embedding == DiagramEmbedding::InlineSvg) {
    h.Raw(svg);
    return;
  }
  h.Raw("<img src=\"");
  h.Text(name);
  h.Raw("\" width=\"" + std::to_string(width) + "\" height=\"" +
        std::to_string(height) + "\" alt=\"");
  h.Text(alt);
  h.Raw("\"/>");
}

// Cells of a borderless table that sets pictures and tables side by side.
void LayoutStart(Html& h) {
  h.Raw("<table class=\"layout\" width=\"100%\" border=\"0\" "
        "cellspacing=\"0\" cellpadding=\"0\"><tr>");
}
void LayoutCell(Html& h, int percent) {
  h.Raw("<td class=\"layout\" width=\"" + std::to_string(percent) + "%\">");
}

void FinalStateBlock(Html& h, const Report& report) {
  const ReportTable& table = report.finalStateTable;
  h.Raw("<p><b>");
  h.Text(table.heading);
  h.Raw("</b></p>\n");
  if (!table.rows.empty()) Table(h, table);
  for (const std::string& note : table.notes) h.Element("p", note);
}

// The pile along its length: its settings and notes, the springs, the
// load cases, the drawings, the governing case at depths and the cage.
void PileBlock(Html& h, const Report& report, DiagramEmbedding embedding) {
  const ReportPile& p = *report.pile;
  if (!p.section.rows.empty()) Rows(h, p.section.rows);
  for (const std::string& note : p.section.notes) h.Element("p", note);
  for (const ReportTable* table : {&p.layers, &p.cases}) {
    h.Raw("<p><b>");
    h.Text(table->heading);
    h.Raw("</b></p>\n");
    Table(h, *table);
    for (const std::string& note : table->notes) h.Element("p", note);
  }
  h.Raw("<div class=\"pictures\">\n<p>");
  Picture(h, embedding, p.profiles, kPileImageName, 540, 392,
          "The pile along its length");
  h.Raw("</p>\n");
  h.Element("p",
            "Along the pile at the factored loads, every load case: the "
            "deflection y, the rotation θ, the moment M, the shear V and the "
            "soil's reaction p against the depth z below the ground surface; "
            "the governing case bold in red, its largest moment marked. "
            "Behind them the layers of the soil and, dashed, the water "
            "table.");
  h.Raw("</div>\n");
  if (!p.depths.rows.empty()) {
    h.Raw("<p><b>");
    h.Text(p.depths.heading);
    h.Raw("</b></p>\n");
    Table(h, p.depths);
    for (const std::string& note : p.depths.notes) h.Element("p", note);
  }
  // The head's load against its deflection beside the soil's springs.
  if (!p.loadDeflection.empty() || !p.pyCurves.empty()) {
    h.Raw("<div class=\"pictures\">\n");
    LayoutStart(h);
    std::string legend;
    if (!p.loadDeflection.empty()) {
      LayoutCell(h, 50);
      Picture(h, embedding, p.loadDeflection, kLoadDeflectionImageName, 264,
              187, "Load against deflection at the head");
      h.Raw("</td>");
      legend +=
          "Left: the governing case's horizontal load at the head against "
          "its deflection there, by load steps up to the design load, each "
          "analysed from the last.";
    }
    if (!p.pyCurves.empty()) {
      LayoutCell(h, 50);
      Picture(h, embedding, p.pyCurves, kPyCurvesImageName, 264, 187,
              "p-y curves");
      h.Raw("</td>");
      legend += std::string(legend.empty() ? "The" : " Right: the") +
                " p-y curves of the springs at the middle of each layer "
                "along the pile.";
    }
    h.Raw("</tr></table>\n");
    h.Element("p", legend);
    h.Raw("</div>\n");
  }
  for (const std::string& note : p.cage) h.Element("p", note);
}

}  // namespace

std::string ReportHtml(const Report& report, DiagramEmbedding embedding,
                       const std::vector<int>& rowBreaks) {
  Html h;
  h.marked = embedding == DiagramEmbedding::ImageReference;
  h.breaks = &rowBreaks;
  h.out.reserve(48 * 1024);
  h.Raw(
      "<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n");
  h.Element("title", report.program + " calculation report");
  h.Raw("<style>\n");
  h.Raw(kStyle);
  h.Raw("</style>\n</head>\n<body>\n");
  // Printed pages carry the title block in their header.
  if (embedding == DiagramEmbedding::InlineSvg) TitleBlockTable(h, report);

  h.Element("h1", report.program + " — calculation report");
  if (!report.title.empty()) {
    h.Raw("<p><b>");
    h.Text(report.title);
    h.Raw("</b></p>\n");
  }
  std::string made = report.program;
  if (!report.version.empty()) made += " " + report.version;
  if (!report.dateTime.empty()) made += ", " + report.dateTime;
  h.Element("p", made);

  if (!report.completed) {
    h.Element("h2", "The run did not complete");
    h.Element("p", report.error);
    h.Raw("</body>\n</html>\n");
    return h.out;
  }

  int number = 1;
  const auto heading = [&](const std::string& text) {
    h.Element("h2", std::to_string(number++) + ". " + text);
  };
  h.Raw("<p><b>Verdict: </b>");
  h.Text(report.verdict);
  h.Raw("</p>\n");
  heading("Summary");
  Checks(h, report.checks);
  // The results beside the interaction diagram; the section as provided
  // and its strains under them.
  h.Raw("<div class=\"pictures\">\n");
  LayoutStart(h);
  LayoutCell(h, 40);
  h.Element("p", report.loadCases
                    ? "The results as the window shows them, but Asw/s: the "
                      "largest of the load cases:"
                    : "The results as the window shows them:");
  Rows(h, report.results);
  h.Raw("</td>");
  LayoutCell(h, 60);
  Picture(h, embedding, report_markup::DiagramSvgElement(report),
          kDiagramImageName, 320, 240, "N–M interaction diagram");
  h.Raw("</td></tr></table>\n");
  LayoutStart(h);
  LayoutCell(h, 30);
  Picture(h, embedding, report_markup::SectionSketchSvgElement(report),
          kSectionImageName, 180, 206, "Section sketch");
  h.Raw("</td>");
  LayoutCell(h, 30);
  Picture(h, embedding, report_markup::StrainDiagramSvgElement(report),
          kStrainImageName, 180, 206, "Strain diagram");
  h.Raw("</td>");
  LayoutCell(h, 40);
  std::string legend =
      "N–M interaction diagram of the section as provided: M across in "
      "kN·cm, N up in kN (compression positive). The shaded region is what "
      "the section resists; the red point is the design load (MSd, NSd), "
      "the blue square MRd at NSd; dashed, the boundary of the section with "
      "the bars suggested.";
  if (!report.diagram.others.empty()) {
    legend += " The red point is the governing load case, " +
              report.diagram.governingName +
              "; the open points are the other load cases.";
  }
  h.Element("p", legend);
  for (const std::string& note : report.resultNotes) h.Element("p", note);
  h.Raw("</td></tr></table>\n</div>\n");
  // The checks of the code after the pictures, so that page 1 keeps them
  // whole.
  if (!report.codeChecks.empty()) {
    h.TableStart();
    h.Raw("<thead><tr><th width=\"26%\">Check of EN 1992-1-1</th><th width=\"20%\">Clause"
          "</th><th width=\"46%\">Values</th><th width=\"8%\">Verdict</th>"
          "</tr></thead>\n");
    for (const CodeCheck& c : report.codeChecks) {
      h.DataRow();
      h.Cell(c.what);
      h.Cell(c.clause);
      h.Cell(c.remark.empty() ? c.values : c.values + "; " + c.remark);
      h.Raw("<td>");
      h.Verdict(c.status);
      h.Raw("</td></tr>\n");
    }
    h.Raw("</table>\n");
  }
  if (report.loadCases) {
    heading(report.loadCases->heading);
    Table(h, *report.loadCases);
    for (const std::string& note : report.loadCases->notes) h.Element("p", note);
  }

  // The steps of the calculation from a new page; after a table of load
  // cases, which runs onto the second page, straight after it.
  for (std::size_t i = 0; i < report.sections.size(); ++i) {
    const ReportSection& s = report.sections[i];
    if (i == 0 && !report.loadCases) {
      h.Raw("<h2 class=\"new-page\" style=\"page-break-before: always\">");
      h.Text(std::to_string(number++) + ". " + s.heading);
      h.Raw("</h2>\n");
    } else {
      heading(s.heading);
    }
    if (report.soilTable && i == report.soilIn) {
      // The profile along the shaft: its drawing, then its layers.
      h.Raw("<p>");
      Picture(h, embedding, report.soilDrawing, kSoilImageName, 228, 264,
              "Soil profile");
      h.Raw("</p>\n");
      if (report.soilProfile) {
        h.Element("p", report.soilProfile->heading);
        Table(h, *report.soilProfile);
        for (const std::string& note : report.soilProfile->notes) {
          h.Element("p", note);
        }
      }
      h.Element("p", report.soilTable->heading);
      Table(h, *report.soilTable);
      for (const std::string& note : report.soilTable->notes) {
        h.Element("p", note);
      }
    }
    if (!s.rows.empty()) Rows(h, s.rows);
    for (const std::string& note : s.notes) h.Element("p", note);
    if (i == report.finalStateAfter) FinalStateBlock(h, report);
    if (report.pile && i == report.pileAfter) {
      heading(report.pile->section.heading);
      PileBlock(h, report, embedding);
    }
  }

  heading("Warnings of the run");
  if (report.warnings.empty()) {
    h.Element("p", "None.");
  } else {
    h.Raw("<ul>\n");
    for (const std::string& w : report.warnings) h.Element("li", w);
    h.Raw("</ul>\n");
  }

  h.Raw("</body>\n</html>\n");
  return h.out;
}

}  // namespace korven
