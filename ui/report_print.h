#pragma once
// The calculation report of a completed run on paper or in a PDF file. The
// report comes whole from the report library and its pages from the print
// library; this gives them the window's run, printer and folders.

#include <QString>

#include "report/report.h"

class QPrinter;

namespace korven {

struct LastRun;

// The report of a completed run, its numbers with the run's separator,
// dated now and marked with the program's version.
Report ReportOf(const LastRun& run);

// The report on the printer's pages (the print preview's too).
void PrintReport(const Report& report, QPrinter& printer);

// The folder Save as PDF starts in, the one File > Print's dialog offers
// for printing to a file: the current folder when it lies inside the home
// folder (where the run writes its drawing file), the home folder
// otherwise.
QString ReportFolder();

// The name a PDF file is saved under: `path` as it is when it ends in
// ".pdf" (in any case), with ".pdf" added when it does not.
QString PdfFileName(const QString& path);

// Writes the report as a PDF file, the pages the printer gets; false with
// `error` set when the file cannot be written.
bool SaveReportPdf(const Report& report, const QString& path,
                   QString* error = nullptr);

}  // namespace korven
