// The PDF writer as a module korven-calc loads when it is asked for a PDF
// report, so that a run without one loads nothing of Qt. Plain C entry
// points over ReportPdfFile; the reports cross as the program's own type
// (the module is built with the program).

#include "print/report_pages.h"
#include "report/report.h"

extern "C" {

__attribute__((visibility("default"))) void* korven_pdf_open(const char* path) {
  try {
    return new korven::ReportPdfFile(path);
  } catch (...) {
    return nullptr;
  }
}

__attribute__((visibility("default"))) const char* korven_pdf_error(void* file) {
  return static_cast<korven::ReportPdfFile*>(file)->error().c_str();
}

__attribute__((visibility("default"))) void korven_pdf_add(
    void* file, const korven::Report* report) {
  static_cast<korven::ReportPdfFile*>(file)->Add(*report);
}

__attribute__((visibility("default"))) int korven_pdf_finish(void* file) {
  return static_cast<korven::ReportPdfFile*>(file)->Finish() ? 1 : 0;
}

__attribute__((visibility("default"))) void korven_pdf_close(void* file) {
  delete static_cast<korven::ReportPdfFile*>(file);
}

}  // extern "C"
