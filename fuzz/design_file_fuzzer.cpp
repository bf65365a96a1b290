// Fuzz target: arbitrary bytes as a design file. The reader never throws
// nor crashes; a file it takes is written and read again, and must come
// back the same pile, written the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/design_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const korven::DesignFileResult first = korven::ReadDesignFile(bytes);
  if (!first.ok) {
    if (first.error.empty()) {
      std::fprintf(stderr, "a refused file without an error\n");
      std::abort();
    }
    return 0;
  }
  const std::string written = korven::WriteDesignFile(first.file);
  const korven::DesignFileResult again = korven::ReadDesignFile(written);
  if (!again.ok) {
    std::fprintf(stderr, "the written file is refused: %s\n%s\n",
                 again.error.c_str(), written.c_str());
    std::abort();
  }
  if (!(again.file == first.file) ||
      korven::WriteDesignFile(again.file) != written) {
    std::fprintf(stderr, "the written file reads as another pile:\n%s\n",
                 written.c_str());
    std::abort();
  }
  return 0;
}
