// Inputs the design-run fuzzer found interesting, kept as ordinary cases:
// each runs through the whole design and must keep the run's promise
// (tests/support/run_invariant.h), and ends the way its row says.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

#include "analysis/design_run.h"
#include "support/recording_host.h"
#include "support/run_invariant.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

struct FuzzCase {
  const char* name;
  char sep;
  // D, L, P, M, H, Sb, d', eps_ud, Bc, Dc, a, b as typed.
  std::array<std::string, 12> texts;
  // None: the run completes; else why it stops, and the field it names
  // ("" for none).
  RunError stop;
  const char* field;
};

// Failures name the case, not its bytes.
void PrintTo(const FuzzCase& c, std::ostream* os) { *os << c.name; }

const std::string kZeroPaddedTiny = std::string(330, '0') + "1e-330";

const FuzzCase kCases[] = {
    {"WorkedExampleWithComma", ',',
     {"60", "1000", "1000", "5000", "50", "8", "5", "1", "120", "80", "20", "10"},
     RunError::None, ""},
    // An exponent past the range of a long must not wrap round to 0.
    {"HugeExponentIsNoNumber", '.',
     {"60", "1000", "1e99999999999999999999", "5000", "50", "8", "5", "1", "", "", "", ""},
     RunError::NotANumber, "txtP"},
    {"HugeNegativeExponentReadsAsZero", '.',
     {"60", "1000", "5e-99999999999999999999", "5000", "50", "8", "5", "1", "", "", "", ""},
     RunError::None, ""},
    // Leading zeros do not make a tiny number too large.
    {"ZeroPaddedTinyNumberReadsAsZero", '.',
     {"60", "1000", kZeroPaddedTiny, "5000", "50", "8", "5", "1", "", "", "", ""},
     RunError::None, ""},
    // The message repeats a text that holds quotes and "inf".
    {"TextWithQuotesAndInf", '.',
     {"150", "3000", "5", "1", "12\xff\xff\"15inf0\"5", "8", "5", "1", "", "", "", ""},
     RunError::NotANumber, "txtFh"},
    {"EveryFieldEmpty", '.', {"", "", "", "", "", "", "", "", "", "", "", ""},
     RunError::NotANumber, "txtH"},
    {"DepthOfTabsAndZero", ',',
     {"60", "\t\t0", "\t129", "1", "00", "8", "5", "1", "7", "150", "5", "7"},
     RunError::OutOfRange, "txtDp"},
    {"DiameterAtTheTopOfTheRange", ',',
     {"1e308", "6,5", "2", "3", "150", "02", "1,5", "2", "300", "150", "11nan", ""},
     // Once an overflow of the arithmetic; now beyond any pile's diameter.
     RunError::OutOfRange, "txtH"},
    {"DesignMomentBeyond32Bits", ',',
     {"15e9", "7,5", "2", "300", "150", "04", "11", "39", "7,+4", "\xd8" "2", "31\x01", ""},
     // Once a design moment beyond 32 bits; now beyond any pile's diameter.
     RunError::OutOfRange, "txtH"},
    {"MomentBeyond32Bits", ',',
     {"60", "300", "150050", "-5000e50", "7", "7", "1", "120", "", "", "", ""},
     // Beyond any pile's moment before it is beyond 32 bits.
     RunError::OutOfRange, "txtM"},
    {"StrainLimitBelowTheYieldStrain", '.',
     {"150.030", "6", "7620644", "9", "5", "1", "11", "1e-32", "", "", "", ""},
     // A depth of 6 cm is refused before the strain limit is looked at.
     RunError::OutOfRange, "txtDp"},
    // The longest run: every search and the scan, then no ratio at all.
    {"SingleBarUnderAHugeAxialLoad", '.',
     {"61", "1500", "8000", "50", "1", "1", "1", "20", "0", "", "", ""},
     RunError::NoReinforcement, ""},
    {"TensionWithOddBarsAndNegativeMoment", ',',
     {"30", "300", "-1500", "-30000", "-100", "3", "2,5", "0,2", "a\nb", "\r", "", "\xe9"},
     RunError::None, ""},
};

class FuzzRegression : public ::testing::TestWithParam<FuzzCase> {};

TEST_P(FuzzRegression, RunKeepsItsPromise) {
  const FuzzCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / (std::string("korven_fuzzcase_") + c.name);
  fs::create_directories(dir);
  RecordingHost host(c.sep);
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    host[testing::kEditableFields[i]] = c.texts[i];
  }
  RunOutcome out;
  const std::string why =
      testing::RunAndCheck(host, dir / "KORVEN.TXT", "old drawing\r\n", &out);
  fs::remove_all(dir);

  EXPECT_EQ(why, "");
  EXPECT_EQ(out.error, c.stop) << out.errorText;
  EXPECT_EQ(out.completed, c.stop == RunError::None) << out.errorText;
  EXPECT_EQ(out.errorField, c.field) << out.errorText;
}

INSTANTIATE_TEST_SUITE_P(Cases, FuzzRegression, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korven
