#include "calc/pdf_reports.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace korven::calc {

namespace {

// The entry point `name` of `module` as a function of type F; nullptr
// where the module has none.
template <typename F>
void Find(void* module, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

PdfReports::PdfReports(const std::string& path) {
  // Beside the program as installed: bin/../lib/korven/plugins, and so in
  // the build tree; the path is the program's own, not one the environment
  // gives.
  std::error_code ec;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error_ = "the PDF writer cannot be found: " + ec.message();
    return;
  }
  const std::filesystem::path module =
      (self.parent_path() / KORVEN_PRINT_MODULE).lexically_normal();
  // The module stays loaded: Qt's threads and exit handlers may still
  // refer to it.
  void* const loaded = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (loaded == nullptr) {
    const char* why = dlerror();
    error_ = "the PDF writer is not installed (" + module.string() + ": " +
             (why ? why : "cannot be loaded") + ")";
    return;
  }
  Entries e;
  Find(loaded, "korven_pdf_open", e.open);
  Find(loaded, "korven_pdf_error", e.error);
  Find(loaded, "korven_pdf_add", e.add);
  Find(loaded, "korven_pdf_finish", e.finish);
  Find(loaded, "korven_pdf_close", e.close);
  if (!e.open || !e.error || !e.add || !e.finish || !e.close) {
    error_ = "the PDF writer " + module.string() + " is not this program's";
    return;
  }
  entries_ = e;
  file_ = entries_.open(path.c_str());
  if (file_ == nullptr) {
    error_ = "out of memory";
    return;
  }
  error_ = entries_.error(file_);
}

PdfReports::~PdfReports() {
  if (file_ != nullptr) entries_.close(file_);
}

void PdfReports::Add(const Report& report) {
  if (file_ != nullptr && error_.empty()) entries_.add(file_, &report);
}

bool PdfReports::Finish() {
  if (file_ == nullptr || !error_.empty()) return false;
  if (entries_.finish(file_) != 0) return true;
  error_ = entries_.error(file_);
  return false;
}

}  // namespace korven::calc
