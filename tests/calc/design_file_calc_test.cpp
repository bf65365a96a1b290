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

// A blank design datum, as an option, is the program's value: the run
// uses it and the file saves it, so that the pile saved is the pile run.
TEST_F(DesignFileCalcTest, ABlankDesignDatumIsTheProgramsValueInRunAndFile) {
  const std::vector<std::string> plain = {
      "--pileDiameter", "60", "--pileDepth", "1000", "--axialLoad", "1000",
      "--moment", "5000", "--horizontalLoad", "50", "--barCount", "8",
      "--cover", "5", "--epsUd", "1", "--json"};
  const Ran program = Run(plain);
  ASSERT_EQ(program.status, 0) << program.err;
  for (const char* blank : {" ", "\t", ""}) {
    const Ran given =
        Run(With(plain, {"--fck", blank, "--gammaF", blank, "--save",
                         "blank.korven"}));
    ASSERT_EQ(given.status, 0) << given.err;
    const Json a = Json::parse(program.out);
    const Json b = Json::parse(given.out);
    EXPECT_EQ(a["results"], b["results"]);
    EXPECT_EQ(b["designData"]["fck"], 12.0);
    EXPECT_EQ(b["designData"]["gammaF"], 1.5);
    const Json saved = Json::parse(Slurp(dir_ / "blank.korven"));
    EXPECT_EQ(saved["designData"]["fck"], 12.0);
    const Ran opened = Run({"--input", "blank.korven", "--json"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(Json::parse(opened.out)["results"], a["results"]);
  }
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
  std::ofstream(dir_ / "new.korven") << "{\"format\": \"korven-design\", \"version\": 4}";
  const Ran newer = Run({"--input", "new.korven"});
  EXPECT_EQ(newer.status, 2);
  EXPECT_EQ(newer.err,
            "korven-calc: new.korven: version 4 is newer than this KORVEN "
            "reads (1 to 3): the file was written by a newer KORVEN\n");
  const Ran missing = Run({"--input", "none.korven"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot open none.korven"), std::string::npos)
      << missing.err;
  const Ran batch = Run({"--batch", "-", "--save", "x.korven"});
  EXPECT_EQ(batch.status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "x.korven"));
}

TEST_F(DesignFileCalcTest, APileThatCannotBeComputedIsSavedAllTheSame) {
  // A diameter beyond any pile: refused by the run, saved as typed, to be
  // put right later.
  const Ran r = Run({"--pileDiameter", "1e9", "--save", "p.korven"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"1e9\" is outside the allowed range"), std::string::npos)
      << r.err;
  ASSERT_TRUE(fs::exists(dir_ / "p.korven"));
  EXPECT_NE(Slurp(dir_ / "p.korven").find("\"pileDiameter\": \"1e9\""),
            std::string::npos);
  EXPECT_EQ(Run({"--input", "p.korven", "--save", "again.korven"}).status, 1);
  EXPECT_EQ(Slurp(dir_ / "again.korven"), Slurp(dir_ / "p.korven"));
}

// What would not open again as given is not saved: the save is refused
// naming the option, and no file is written.
TEST_F(DesignFileCalcTest, WhatWouldNotOpenAgainIsNotSaved) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } kCases[] = {
      {{"--pileDiameter", "abc"},
       "cannot write p.korven: --pileDiameter: \"abc\" is not a number; a "
       "number field is saved as a number or empty"},
      // With the point "1,500" is no number; saved, it would open as 1.5
      // where the comma is the separator.
      {{"--axialLoad", "1,500"},
       "cannot write p.korven: --axialLoad: \"1,500\" is not a number; a "
       "number field is saved as a number or empty"},
      {{"--pileDiameter", "60", "--project", std::string(5000, 'q')},
       "cannot write p.korven: the title block's --project is 5000 bytes "
       "long, more than the 4096 a design file holds"},
      {{"--axialLoad", "1", "--load", "W2:1;2;x", "--decimal-separator", ","},
       "cannot write p.korven: load case \"W2\", H(kN): \"x\" is not a "
       "number; a number field is saved as a number or empty"},
  };
  for (const auto& c : kCases) {
    const Ran r = Run(With(c.args, {"--save", "p.korven"}));
    EXPECT_NE(r.status, 0) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "p.korven")) << c.error;
  }
}

// "W2" and "W2 reversed" are two cases of their own, until the moment may
// act in either direction: then the file's own setting refuses them, as
// --either-direction does.
TEST_F(DesignFileCalcTest, CasesOfOneNameAreRefusedFromTheFileToo) {
  const std::vector<std::string> pile = {
      "--pileDiameter", "80", "--pileDepth", "1800", "--axialLoad", "1400",
      "--moment", "2000", "--horizontalLoad", "10", "--barCount", "12",
      "--cover", "9.5", "--epsUd", "4.5", "--case-name", "W2", "--load",
      "W2 reversed:400,20000,100"};
  ASSERT_EQ(Run(With(pile, {"--save", "p.korven"})).status, 0);
  const Ran option = Run(With(pile, {"--either-direction"}));
  EXPECT_EQ(option.status, 2);
  EXPECT_NE(option.err.find("two load cases go by the name \"W2 reversed\""),
            std::string::npos)
      << option.err;
  std::string bytes = Slurp(dir_ / "p.korven");
  const std::string off = "\"eitherDirection\": false";
  ASSERT_NE(bytes.find(off), std::string::npos);
  bytes.replace(bytes.find(off), off.size(), "\"eitherDirection\": true");
  std::ofstream(dir_ / "either.korven", std::ios::binary) << bytes;
  const Ran file = Run({"--input", "either.korven", "--json"});
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.err.find("two load cases go by the name \"W2 reversed\""),
            std::string::npos)
      << file.err;
}

}  // namespace
