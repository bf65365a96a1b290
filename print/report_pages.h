#pragma once
// The calculation report on A4 pages, as the window prints it, written to
// a PDF file without a window: korven-calc's PDF reports. The pages are
// laid out by Qt; this interface needs nothing of Qt.

#include <memory>
#include <string>
#include <vector>

namespace korven {

struct Report;

// Writes the reports to one PDF file, A4: each report from a new page, its
// pages headed by its title block and counted on their own ("page 2 of 3"
// is the second page of that pile's report). Written as the program
// writes every file it hands over (ReplaceFile): beside its place, every
// write checked, flushed and renamed over the old file. False with `error`
// set when the file cannot be written (a full disk, the limit on file
// sizes, a folder, a device or a named pipe in its place, or a link to
// one); the old file is then kept and nothing is left of the new one.
// Starts a windowless Qt application for the call when the process has
// none.
bool WriteReportPdf(const std::vector<Report>& reports,
                    const std::string& path, std::string* error = nullptr);

// The same, one report at a time (the piles of a table as they are
// designed): the file appears, whole, at Finish.
class ReportPdfFile {
 public:
  explicit ReportPdfFile(const std::string& path);
  ~ReportPdfFile();
  ReportPdfFile(const ReportPdfFile&) = delete;
  ReportPdfFile& operator=(const ReportPdfFile&) = delete;

  // Empty while the file can be written; why not otherwise.
  const std::string& error() const;
  // The report's pages, after those of the reports added before.
  void Add(const Report& report);
  // Puts the file in its place; false with error() set when it cannot
  // (nothing is left of it then). Without Finish nothing is written.
  bool Finish();

 private:
  struct Pages;
  std::unique_ptr<Pages> pages_;
};

}  // namespace korven
