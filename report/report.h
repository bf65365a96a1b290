#pragma once
// The calculation report of a completed design run: one model, rendered as
// self-contained HTML (the N-M diagram inline as SVG) and the diagram alone
// as SVG. Standard library only: the window, korven-calc and the tests all
// render the same report.

#include <string>
#include <vector>

#include "analysis/design_run.h"

namespace korven {

struct ReportOptions {
  std::string title;     // an optional line the user typed; empty: none
  std::string version;   // of the program, "1.0.0"
  std::string dateTime;  // as printed, e.g. "2026-12-13 14:20"
  char sep = '.';        // decimal separator of the numbers (the run's)
};

// The bars suggested for As: Sb bars of the smallest diameter of the
// series 10 ... 40 mm whose total area is at least As.
struct BarChoice {
  int count = 0;          // Sb
  int diameter = 0;       // mm; 0 when even 40 mm is not enough
  double area = 0.0;      // cm2 of count bars of that diameter
  bool enough = false;    // area >= As
  std::string text;       // "8 Ø 10 mm = 6.28 cm² ≥ 5.65 cm²", or the note
};
BarChoice SuggestBars(int count, double As, char sep);

struct Report;  // the model: sections of rows (symbol, formula, numbers
                // put in, value, unit), the checks with pass/fail, the
                // warnings and the diagram (boundary, design point)

// Builds the report of a completed run (outcome.completed).
Report BuildReport(const RunOutcome& outcome, const ReportOptions& options);

// How the HTML carries the diagram: inline SVG (a file that stands alone),
// or <img src="korven-diagram.svg"> for a renderer that draws SVG itself
// (Qt's rich text, given the image as a resource under that name).
enum class DiagramEmbedding { InlineSvg, ImageReference };
inline constexpr const char* kDiagramImageName = "korven-diagram.svg";

std::string ReportHtml(const Report& report,
                       DiagramEmbedding embedding = DiagramEmbedding::InlineSvg);
// The N-M diagram alone: a standalone SVG document.
std::string DiagramSvg(const Report& report);

}  // namespace korven
