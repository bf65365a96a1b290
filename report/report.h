#pragma once
// The calculation report of a completed design run: one model, rendered as
// self-contained HTML (the N-M diagram inline as SVG) and the diagram alone
// as SVG. It renders what the run computed and computes no design of its
// own (the boundary of the diagram aside). Standard library only: the
// window, korven-calc and the tests all render the same report.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/code_checks.h"
#include "analysis/design_run.h"
#include "analysis/final_state.h"
#include "analysis/title_block.h"
#include "section/interaction_diagram.h"

namespace korven {

struct ReportOptions {
  std::string title;     // an optional line the user typed; empty: none
  std::string version;   // of the program, "1.0.0"
  std::string dateTime;  // as printed, e.g. "2026-12-13 14:20"
  char sep = '.';        // decimal separator of the numbers (the run's)
  TitleBlock titleBlock;  // heads every page; an empty date: the run's
};

// A verdict of the summary (CheckStatus, with the checks of the run):
// "pass", "fail", "note".
const char* CheckWord(CheckStatus status);

struct ReportCheck {
  std::string what;       // "Longitudinal steel ratio"
  std::string condition;  // "ρ ≤ 0.04"
  std::string values;     // the numbers compared: "ρ = 0.0020"
  CheckStatus status = CheckStatus::Pass;
  std::string remark;  // empty, or what the verdict needs said beside it
};

// One line of a calculation table. Rows of the inputs have no formula.
struct ReportRow {
  std::string symbol;   // "Ash"
  std::string meaning;  // "shaft area"
  std::string formula;  // "π · D · L / 10⁴"
  std::string numbers;  // the numbers put in: "3.141593 · 60 · 1000 / 10⁴"
  std::string value;    // "18.85", as the window shows it for its results
  std::string unit;     // "m²"
};

struct ReportSection {
  std::string heading;
  std::vector<ReportRow> rows;
  std::vector<std::string> notes;  // paragraphs after the table
};

// A table of several columns (the load cases).
struct ReportTable {
  std::string heading;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // a text per column
  std::vector<std::string> notes;              // paragraphs after it
};

// The design load of one load case on the diagram.
struct DiagramCase {
  NMPoint load;  // NSd kN, MSd kN.cm
  std::string name;
};

// The N-M diagram of the section as provided (with the As shown).
struct ReportDiagram {
  std::vector<NMPoint> boundary;  // N kN, M kN.cm, closed polygon
  // The section with the bars suggested (their area, more than As), its
  // caption; empty where no bars of the series provide As.
  std::vector<NMPoint> barsBoundary;
  std::string barsCaption;
  NMPoint design;                 // NSd, MSd of the governing case
  std::optional<double> MRd;      // kN.cm at NSd on the side of MSd
  double utilisation = 0.0;       // of the section under (NSd, MSd)
  std::string caption;            // what the boundary belongs to
  // With several load cases: the name of the governing one, and the loads
  // of the others.
  std::string governingName;
  std::vector<DiagramCase> others;
};

// The analysis of the pile along its length, where it ran.
struct ReportPile {
  // Its heading, the settings and the mesh as rows, and notes on the
  // method and on which moment designs the section.
  ReportSection section;
  ReportTable layers;  // the springs of every layer
  ReportTable cases;   // the response of every load case
  ReportTable depths;  // the governing case at chosen depths
  // After the drawings: the cage and the cracking moment.
  std::vector<std::string> cage;
  // <svg> elements: the profiles along the pile (PileProfilesSvg) and the
  // head's load against its deflection (empty where no steps were run).
  std::string profiles;
  std::string loadDeflection;
  // The p-y curves at the middle of each layer of springs along the pile
  // (PyCurvesSvg).
  std::string pyCurves;
};

// The drawings of a run's analysis along the pile, made without the rest
// of the report: what ReportPile holds, for a view that redraws them after
// every run.
struct PileDrawings {
  // <svg> elements: the profiles of every analysed case (PileProfilesSvg),
  // the head's load against its deflection (LoadDeflectionSvg; empty where
  // no load steps ran) and the p-y curves at the middle of each layer of
  // springs along the pile (PyCurvesSvg; empty where there is none).
  std::string profiles;
  std::string loadDeflection;
  std::string pyCurves;
  // The governing case's name (the bold line of the profiles).
  std::string governing;
  // One line: the governing case's head deflection (characteristic
  // loads), its largest moment and the depth of it (factored loads), and
  // which moment designs the section.
  std::string summary;
};

// The drawings of `outcome`'s analysis along the pile with the decimal
// separator `sep`; all empty where the run did not complete or the
// analysis did not run.
PileDrawings PileDrawingsOf(const RunOutcome& outcome, char sep);

struct Report {
  std::string program = "KORVEN";
  std::string version;
  std::string dateTime;
  std::string title;  // the user's line, may be empty
  TitleBlock titleBlock;  // its date filled in with the run's when empty
  char sep = '.';
  bool completed = false;  // false: only `error` is meaningful
  std::string error;
  // The verdict over every check: that the design passes them all, or
  // which fail.
  std::string verdict;
  bool passes = true;
  // The checks of EN 1992-1-1 beside the program's rules.
  std::vector<CodeCheck> codeChecks;
  // Every check of the run, the program's and the code's: the one list the
  // verdict is taken from (RunOutcome::checks, in the report's separator).
  std::vector<CodeCheck> allChecks;
  // (1) the program's checks, then the twelve results as the window shows them (the
  // governing load case's), and with several load cases their table
  std::vector<ReportCheck> checks;
  std::vector<ReportRow> results;
  std::vector<std::string> resultNotes;  // which case governs what
  std::optional<ReportTable> loadCases;
  // (2)-(7): inputs, design data, axial capacity, lateral response, section
  // design, suggested bars, shear; each with its heading
  std::vector<ReportSection> sections;
  BarChoice bars;
  // (8) the warnings of the run, as its messages read, and the diagram
  std::vector<std::string> warnings;
  ReportDiagram diagram;
  // The final strain state of the governing case's design, what the
  // section sketch and the strain diagram draw, and its table of bar
  // levels (no rows where no strain state stands behind the ratio: its
  // notes say why); placed after sections[finalStateAfter], the section
  // design.
  FinalState finalState;
  ReportTable finalStateTable;
  std::size_t finalStateAfter = 0;
  // With a soil profile given: its layers along the shaft, heading the
  // axial capacity, sections[soilIn], with the drawing of the profile. None
  // with the program's profile, whose one clay the formulas of the section
  // say whole.
  std::optional<ReportTable> soilTable;
  // The profile as given, every layer (those below the toe too) with what
  // the axial capacity does not use: γ', ε50 and the water table.
  std::optional<ReportTable> soilProfile;
  std::size_t soilIn = 0;
  // The drawing of the run's soil profile with the pile, an <svg> element
  // (the program's profile too; the HTML shows it with a given one only).
  std::string soilDrawing;
  // With the analysis along the pile: its section after
  // sections[pileAfter], the lateral response.
  std::optional<ReportPile> pile;
  std::size_t pileAfter = 0;
};

// Builds the report of a run; one that did not complete gives a report that
// carries its error only.
Report BuildReport(const RunOutcome& outcome, const ReportOptions& options);

// How the HTML carries the diagram: inline SVG (a file that stands alone),
// or <img src="korven-diagram.svg"> for a renderer that draws SVG itself
// (Qt's rich text, given the image as a resource under that name). The
// latter is the text of the printed pages, which head themselves with the
// title block: it has no title-block table of its own.
enum class DiagramEmbedding { InlineSvg, ImageReference };
inline constexpr const char* kDiagramImageName = "korven-diagram.svg";

// The section sketch and the strain diagram as the HTML refers to them
// with DiagramEmbedding::ImageReference.
inline constexpr const char* kSectionImageName = "korven-section.svg";
inline constexpr const char* kStrainImageName = "korven-strain.svg";
// The soil profile's drawing, likewise (only where a profile is given).
inline constexpr const char* kSoilImageName = "korven-soil.svg";
// The analysis along the pile's drawings, likewise (only where it ran).
inline constexpr const char* kPileImageName = "korven-pile.svg";
inline constexpr const char* kLoadDeflectionImageName =
    "korven-load-deflection.svg";
inline constexpr const char* kPyCurvesImageName = "korven-py.svg";

// The title block of a report as its top table and the header of every
// printed page give it: (caption, text) of the six fields in the order of
// kTitleBlockFields, then ("Program", "KORVEN 1.0.0"). An empty text is a
// blank a checker fills in by hand; a control character of a text (a line
// break) reads as a space, so that each entry is one line.
std::vector<std::pair<std::string, std::string>> TitleBlockEntries(
    const Report& report);

// The printed pages' text (ImageReference) marks every row of data of its
// tables with an anchor "row-N", N counting them through the document from
// 0; a row numbered in `rowBreaks` starts a new page, its table closed
// before it and opened again there with its heading row, so that the pages
// can keep every row whole.
std::string ReportHtml(const Report& report,
                       DiagramEmbedding embedding = DiagramEmbedding::InlineSvg,
                       const std::vector<int>& rowBreaks = {});
// The N-M diagram alone: a standalone SVG document.
std::string DiagramSvg(const Report& report);
// The same straight from a run, with the decimal separator `sep`, for a
// host that redraws the diagram and needs nothing else of the report.
std::string DiagramSvg(const RunOutcome& outcome, char sep);
// The section as designed: the circle of D, the suggested bars on the bar
// circle numbered, the cover, the compressed edge and the moment's
// direction, the compressed zone and the neutral axis of the final state.
// A standalone SVG document about 8 cm wide.
std::string SectionSketchSvg(const Report& report);
// The strains of the final state over the depth of the section, the bar
// levels marked, with the strain limits that bear on it. A standalone SVG
// document of the sketch's size, its depths level with the sketch's.
std::string StrainDiagramSvg(const Report& report);
// The soil profile with the pile (SoilProfileSvg): a standalone SVG
// document; the drawing of the program's profile where none was given.
std::string SoilDrawingSvg(const Report& report);
// The pile's profiles along its length and its head's load against its
// deflection: standalone SVG documents; empty where the analysis did not
// run (or ran no load steps).
std::string PileProfilesDrawingSvg(const Report& report);
std::string LoadDeflectionDrawingSvg(const Report& report);
std::string PyCurvesDrawingSvg(const Report& report);

}  // namespace korven
