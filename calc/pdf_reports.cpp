#include "calc/pdf_reports.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace korven::calc {

namespace {

// The entry points of the print module.
using OpenFn = void* (*)(const char*);
using ErrorFn = const char* (*)(void*);
using AddFn = void (*)(void*, const Report*);
using FinishFn = int (*)(void*);
using CloseFn = void (*)(void*);

template <typename F>
F Entry(void* module, const char* name) {
  return reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

PdfReports::PdfReports(const std::string& path) {
  // Beside the program as installed: bin/../lib/korven/plugins, and so in the build
  // tree; the path is the program's own, not one the environment gives.
  std::error_code ec;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error_ = "the PDF writer cannot be found: " + ec.message();
    return;
  }
  const std::filesystem::path module =
      (self.parent_path() / KORVEN_PRINT_MODULE).lexically_normal();
  module_ = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    const char* why = dlerror();
    error_ = "the PDF writer is not installed (" + module.string() + ": " +
             (why ? why : "cannot be loaded") + ")";
    return;
  }
  const auto open = Entry<OpenFn>(module_, "korven_pdf_open");
  if (open == nullptr || Entry<ErrorFn>(module_, "korven_pdf_error") == nullptr ||
      Entry<AddFn>(module_, "korven_pdf_add") == nullptr ||
      Entry<FinishFn>(module_, "korven_pdf_finish") == nullptr ||
      Entry<CloseFn>(module_, "korven_pdf_close") == nullptr) {
    error_ = "the PDF writer " + module.string() + " is not this program's";
    return;
  }
  file_ = open(path.c_str());
  if (file_ == nullptr) {
    error_ = "out of memory";
    return;
  }
  error_ = Entry<ErrorFn>(module_, "korven_pdf_error")(file_);
}

PdfReports::~PdfReports() {
  if (file_ != nullptr) Entry<CloseFn>(module_, "korven_pdf_close")(file_);
  // The module stays loaded: Qt's threads and exit handlers may still
  // refer to it.
}

void PdfReports::Add(const Report& report) {
  if (file_ != nullptr && error_.empty()) {
    Entry<AddFn>(module_, "korven_pdf_add")(file_, &report);
  }
}

bool PdfReports::Finish() {
  if (file_ == nullptr || !error_.empty()) return false;
  if (Entry<FinishFn>(module_, "korven_pdf_finish")(file_) != 0) return true;
  error_ = Entry<ErrorFn>(module_, "korven_pdf_error")(file_);
  return false;
}

}  // namespace korven::calc
