#pragma once
// korven-calc's PDF reports: the pages the window prints, written by the
// print module, which is loaded only when a PDF is asked for (a run
// without one loads nothing of Qt).

#include <string>

namespace korven {
struct Report;
}

namespace korven::calc {

// One PDF file of reports, each from a new page; the file appears, whole,
// at Finish.
class PdfReports {
 public:
  // Loads the module from the program's own library folder (never from a
  // search path) and starts the file; error() says why it cannot.
  explicit PdfReports(const std::string& path);
  ~PdfReports();
  PdfReports(const PdfReports&) = delete;
  PdfReports& operator=(const PdfReports&) = delete;

  // Empty while the file can be written.
  const std::string& error() const { return error_; }
  void Add(const Report& report);
  // False, error() set, when the file cannot be put in its place.
  bool Finish();

 private:
  // The module's entry points, found once when it is loaded.
  struct Entries {
    void* (*open)(const char*) = nullptr;
    const char* (*error)(void*) = nullptr;
    void (*add)(void*, const Report*) = nullptr;
    int (*finish)(void*) = nullptr;
    void (*close)(void*) = nullptr;
  };
  Entries entries_;
  void* file_ = nullptr;
  std::string error_;
};

}  // namespace korven::calc
