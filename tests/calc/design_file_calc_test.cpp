// korven-calc with design files: --save then --input gives the results of
// the options themselves, whichever decimal separator each run uses; the
// options given with --input override the file; a bad file is refused.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class DesignFileCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korven-design-file-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Ran Run(const std::vector<std::string>& args) {
    std::string command = "cd " + Quoted(dir_.string()) + " && " + KORVEN_CALC;
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >out.txt 2>err.txt";
    Ran r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(dir_ / "out.txt");
    r.err = Slurp(dir_ / "err.txt");
    return r;
  }

  fs::path dir_;
};

// The worked example with the comma: D 60, L 1000, P 1000,5, M 5000,
// H 50, 8 bars, d' 5, eps_ud 1; gamma_f and fck changed; a title block;
// two more load cases, in either direction.
const std::vector<std::string> kPile = {
    "--decimal-separator", ",", "--pileDiameter", "60", "--pileDepth", "1000",
    "--axialLoad", "1000,5", "--moment", "5000", "--horizontalLoad", "50",
    "--barCount", "8", "--cover", "5", "--epsUd", "1", "--capSide", "12,5",
    "--gammaF", "1,35", "--fck", "25", "--project", "Quay", "--pile-mark",
    "P12", "--case-name", "G+Q", "--load", "W1:800;12000,5;30", "--load",
    "W2:1500,25;-20000;-40", "--either-direction", "--json"};

std::vector<std::string> With(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(DesignFileCalcTest, SaveThenInputGivesTheResultsOfTheOptions) {
  const Ran given = Run(With(kPile, {"--save", "pile.korven"}));
  ASSERT_EQ(given.status, 0) << given.err;
  ASSERT_TRUE(fs::exists(dir_ / "pile.korven"));
  // Opened with the point where it was saved with the comma.
  const Ran opened = Run({"--input", "pile.korven", "--json"});
  ASSERT_EQ(opened.status, 0) << opened.err;
  const Json a = Json::parse(given.out);
  const Json b = Json::parse(opened.out);
  for (const char* member : {"results", "case", "governingCase", "envelope",
                             "designData", "designDataChanged", "titleBlock",
                             "messages"}) {
    EXPECT_EQ(a[member], b[member]) << member;
  }
  EXPECT_EQ(b["loadCases"].size(), 6u);
  EXPECT_EQ(b["inputs"]["axialLoad"], "1000.5");
  EXPECT_EQ(b["inputs"]["capSide"], "12,5");  // a drawing text, as typed

  // Saved again from the file, the same bytes.
  ASSERT_EQ(Run({"--input", "pile.korven", "--save", "again.korven"}).status, 0);
  EXPECT_EQ(Slurp(dir_ / "again.korven"), Slurp(dir_ / "pile.korven"));
}

TEST_F(DesignFileCalcTest, OptionsGivenOverrideTheFile) {
  ASSERT_EQ(Run(With(kPile, {"--save", "pile.korven"})).status, 0);
  const Ran overridden =
      Run({"--input", "pile.korven", "--json", "--pileDiameter", "80",
           "--fck", "30", "--pile-mark", "P13", "--load", "W9:900,100,10"});
  ASSERT_EQ(overridden.status, 0) << overridden.err;
  std::vector<std::string> direct = {
      "--pileDiameter", "80", "--pileDepth", "1000", "--axialLoad", "1000.5",
      "--moment", "5000", "--horizontalLoad", "50", "--barCount", "8",
      "--cover", "5", "--epsUd", "1", "--capSide", "12,5", "--gammaF",
      "1.35", "--fck", "30", "--project", "Quay", "--pile-mark", "P13",
      "--case-name", "G+Q", "--load", "W9:900,100,10", "--either-direction",
      "--json"};
  const Ran expected = Run(direct);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const Json a = Json::parse(overridden.out);
  const Json b = Json::parse(expected.out);
  for (const char* member : {"inputs", "results", "governingCase", "loadCases",
                             "designData", "titleBlock"}) {
    EXPECT_EQ(a[member], b[member]) << member;
  }
}

TEST_F(DesignFileCalcTest, ABadFileIsRefusedNamingIt) {
  std::ofstream(dir_ / "new.korven") << "{\"format\": \"korven-design\", \"version\": 2}";
  const Ran newer = Run({"--input", "new.korven"});
  EXPECT_EQ(newer.status, 2);
  EXPECT_EQ(newer.err,
            "korven-calc: new.korven: version 2 is newer than this KORVEN "
            "reads (1)\n");
  const Ran missing = Run({"--input", "none.korven"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot open none.korven"), std::string::npos)
      << missing.err;
  const Ran batch = Run({"--batch", "-", "--save", "x.korven"});
  EXPECT_EQ(batch.status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "x.korven"));
}

TEST_F(DesignFileCalcTest, APileThatCannotBeComputedIsSavedAllTheSame) {
  const Ran r = Run({"--pileDiameter", "abc", "--save", "p.korven"});
  EXPECT_EQ(r.status, 1);
  ASSERT_TRUE(fs::exists(dir_ / "p.korven"));
  EXPECT_NE(Slurp(dir_ / "p.korven").find("\"pileDiameter\": \"abc\""),
            std::string::npos);
}

}  // namespace
