// Fuzz target: arbitrary texts in the twelve editable fields, with either
// decimal separator, through the whole design run. Aborts when a run breaks
// its promise (see tests/support/run_invariant.h).
//
// Input: the first byte chooses the separator (even '.', odd ','); the rest
// is split at the unit separator 0x1f into the texts of D, L, P, M, H, Sb,
// d', eps_ud, Bc, Dc, a, b, then of the design data. Missing texts are
// empty; texts past the design data are ignored. Where the first byte has
// its bit 4, the texts of the lateral analysis's settings (method, head,
// head rotation stiffness, stick-up, pile stiffness, Ec) come first: the
// pile is then analysed along its length.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/recording_host.h"
#include "support/run_invariant.h"

namespace {

namespace fs = std::filesystem;
using korven::testing::RecordingHost;

// What the drawing file holds before every run, so a run that stops can be
// seen to leave it alone.
constexpr const char* kOldFileContent = "old drawing\r\n";

fs::path g_dir;

void RemoveDir() {
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
}

RecordingHost HostFromBytes(const std::uint8_t* data, std::size_t size) {
  const char sep = size > 0 && (data[0] & 1) ? ',' : '.';
  RecordingHost host(sep);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  if (!rest.empty()) rest.remove_prefix(1);
  if (size > 0 && (data[0] & 4)) {
    for (std::string& text : host.lateral.texts) {
      const std::size_t cut = rest.find('\x1f');
      text = std::string(rest.substr(0, cut));
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
  }
  for (const char* name : korven::testing::kEditableFields) {
    const std::size_t cut = rest.find('\x1f');
    host[name] = std::string(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  // The design data after them, as far as the input goes; the rest keep
  // the program's values.
  for (std::size_t i = korven::kTypedInputCount; i < korven::kInputFields.size() && !rest.empty();
       ++i) {
    const std::size_t cut = rest.find('\x1f');
    host[korven::kInputFields[i].field] = std::string(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  return host;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "korven_fuzz_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("korven fuzzer: cannot create a temporary folder");
    std::abort();
  }
  g_dir = pattern;
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecordingHost host = HostFromBytes(data, size);
  // Every other input also writes the drawing file, so the run's promise
  // about the file is fuzzed too, at half the cost of the file's flushes.
  const std::string why =
      size > 1 && (data[0] & 2)
          ? korven::testing::RunAndCheck(host, g_dir / "KORVEN.TXT", kOldFileContent)
          : korven::testing::RunAndCheck(host);
  if (!why.empty()) {
    std::fprintf(stderr, "design run broke its promise: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
