#pragma once
// The calculation report of a completed run on paper or in a PDF file, and
// its N-M diagram as a picture. The report's text and drawing come whole
// from the report library; this only lays them out for a printer.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

class QPrinter;
class QTextDocument;

namespace korven {

struct LastRun;

// What the report library gives for one run: the HTML, which refers to the
// diagram as an image by name, and the diagram as an SVG document.
struct ReportSources {
  QString html;
  QByteArray diagramSvg;
};

// The report of a completed run, its numbers with the run's separator,
// dated now and marked with the program's version. No title line: the
// report heads itself.
ReportSources ReportOf(const LastRun& run);

// The diagram drawn on a white page at `dotsPerInch`, no finer than
// kMaxDiagramDpi; its device pixel ratio makes it keep the SVG's own size
// in the document. A null image when the SVG cannot be read.
inline constexpr int kMaxDiagramDpi = 300;
QImage DiagramImage(const QByteArray& svg, int dotsPerInch);

// The report as a text document for a printer of `dotsPerInch`, with the
// diagram as the image resource the HTML names.
std::unique_ptr<QTextDocument> ReportDocument(const ReportSources& sources,
                                              int dotsPerInch);

// Lays the report out on the printer's pages and prints it.
void PrintReport(const ReportSources& sources, QPrinter& printer);

// The folder Save as PDF starts in, the one File > Print's dialog offers
// for printing to a file: the current folder when it lies inside the home
// folder (where the run writes its drawing file), the home folder
// otherwise.
QString ReportFolder();

// The name a PDF file is saved under: `path` as it is when it ends in
// ".pdf" (in any case), with ".pdf" added when it does not.
QString PdfFileName(const QString& path);

// Writes the report as a PDF file (A4, no printer needed); false with
// `error` set when the file cannot be written.
bool SaveReportPdf(const ReportSources& sources, const QString& path,
                   QString* error = nullptr);

}  // namespace korven
