// Design files: a pile saved and opened again is the same pile, whichever
// decimal separator it was saved and opened with; a bad file is refused
// with an error naming what is wrong.

#include "analysis/design_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/design_run.h"
#include "analysis/number_text.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

// A pile typed where the comma is the decimal separator: D 60, L 1000,5,
// P 1000,5, M 5000, H 50,25, 8 bars, d' 5,5, eps_ud 1; the drawing texts
// (one of them holding a comma, which is no number); gamma_f 1,35,
// fck 25 and alpha_cc 0,85 changed; three load cases in either direction.
struct Pile {
  InputTexts texts;
  TitleBlock title{"Harbour quay, berth 4", "P12", "A. Sørensen", "B. Lund",
                   "P2", "2026-12-13"};
  LoadCases cases;
};

Pile CommaPile() {
  Pile p;
  SetDefaultTexts(p.texts, ',');
  const char* typed[] = {"60",    "1000,5", "1000,5", "5000", "50,25", "8",
                         "5,5",   "1",      "120",    "80",   "20,5",  "10"};
  for (std::size_t i = 0; i < std::size(typed); ++i) p.texts[i] = typed[i];
  p.texts[FindInputField("txtGamaf") - kInputFields.data()] = "1,35";
  p.texts[FindInputField("txtfck") - kInputFields.data()] = "25";
  p.texts[FindInputField("txtAlfacc") - kInputFields.data()] = "0,85";
  p.cases.firstName = "G+Q";
  p.cases.more = {{"W1", "800", "12000,5", "30"},
                  {"W2", "1500,25", "-20000", "-40,5"}};
  p.cases.eitherDirection = true;
  return p;
}

std::string Swapped(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

TEST(DesignFile, SavedWithACommaOpensWithAPointAsTheSamePile) {
  const Pile pile = CommaPile();
  DesignFile file;
  ASSERT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases, file), "");
  const std::string bytes = WriteDesignFile(file);
  // The numbers are stored with a point; a drawing text as typed.
  EXPECT_NE(bytes.find("\"axialLoad\": \"1000.5\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"earthLevel\": \"20,5\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"gammaF\": 1.35"), std::string::npos) << bytes;

  const DesignFileResult read = ReadDesignFile(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.file == file);
  EXPECT_EQ(WriteDesignFile(read.file), bytes);

  // Opened with the comma: the texts as typed.
  const DesignTexts comma = ApplyDesignFile(read.file, ',');
  EXPECT_EQ(comma.texts, pile.texts);
  // Opened with the point: every number the same value.
  const DesignTexts point = ApplyDesignFile(read.file, '.');
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const auto typed = ParseNumber(pile.texts[i], ',');
    if (kInputFields[i].kind == InputKind::Text || !typed) {
      EXPECT_EQ(point.texts[i], pile.texts[i]) << kInputFields[i].name;
    } else {
      EXPECT_EQ(ParseNumber(point.texts[i], '.'), typed) << kInputFields[i].name;
    }
  }
  EXPECT_EQ(point.titleBlock.engineer, "A. Sørensen");
  EXPECT_EQ(point.titleBlock.date, "2026-12-13");
  EXPECT_EQ(point.loadCases.firstName, "G+Q");
  EXPECT_TRUE(point.loadCases.eitherDirection);
  ASSERT_EQ(point.loadCases.more.size(), 2u);
  EXPECT_EQ(point.loadCases.more[0].M, "12000.5");
  EXPECT_EQ(point.loadCases.more[1].P, "1500.25");
  EXPECT_EQ(point.loadCases.more[1].H, "-40.5");

  // The design of the pile opened with the point is that of the pile typed
  // with the comma, digit for digit.
  const RunOutcome typedRun =
      ComputeRun(pile.texts, ComputeOptions{','}, pile.cases);
  const RunOutcome openedRun =
      ComputeRun(point.texts, ComputeOptions{'.'}, point.loadCases);
  ASSERT_TRUE(typedRun.completed) << typedRun.errorText;
  ASSERT_TRUE(openedRun.completed) << openedRun.errorText;
  EXPECT_EQ(openedRun.record.cases.size(), 6u);  // three, each reversed too
  for (std::size_t k = 0; k < typedRun.display.size(); ++k) {
    EXPECT_EQ(Swapped(typedRun.display[k], ',', '.'), openedRun.display[k]);
  }
  EXPECT_EQ(typedRun.results.steelArea, openedRun.results.steelArea);
}

TEST(DesignFile, DesignDataLeftEmptyAreTheProgramsValues) {
  InputTexts texts;
  DesignFile file;
  ASSERT_EQ(MakeDesignFile(texts, '.', {}, {}, file), "");
  const DesignTexts shown = ApplyDesignFile(file, ',');
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    EXPECT_EQ(shown.texts[i], DefaultTextShown(kInputFields[i], ','));
  }
  texts[kTypedInputCount] = "1.5x";
  EXPECT_EQ(MakeDesignFile(texts, '.', {}, {}, file),
            "the design datum gammaF \"1.5x\" is not a number");
}

TEST(DesignFile, TheKeptVersionOneFileOpens) {
  const fs::path path =
      fs::path(__FILE__).parent_path().parent_path() / "data" / "pile-v1.korven";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const DesignFileResult read = ReadDesignFile(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  const DesignTexts t = ApplyDesignFile(read.file, ',');
  EXPECT_EQ(t.texts[2], "1000,5");   // axialLoad
  EXPECT_EQ(t.texts[10], "20,5");    // earthLevel: a drawing text as stored
  EXPECT_EQ(t.texts[kTypedInputCount], "1,35");           // gammaF
  EXPECT_EQ(t.texts[kTypedInputCount + 1], "13");         // alphaShaft
  EXPECT_EQ(t.texts[kTypedInputCount + 8], "500");  // fyk
  EXPECT_EQ(t.titleBlock.pileMark, "P12");
  ASSERT_EQ(t.loadCases.more.size(), 2u);
  EXPECT_EQ(t.loadCases.more[1].P, "1500,25");
  EXPECT_TRUE(t.loadCases.eitherDirection);
  const RunOutcome run = ComputeRun(t.texts, ComputeOptions{','}, t.loadCases);
  EXPECT_TRUE(run.completed) << run.errorText;
}

// A valid file with `from` replaced by `to` (once).
std::string Edited(const std::string& from, const std::string& to) {
  DesignFile file;
  file.loadCases.more = {{"W1", "1", "2", "3"}};
  std::string bytes = WriteDesignFile(file);
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

TEST(DesignFile, BadFilesAreRefusedNamingTheProblem) {
  DesignFile many;
  many.loadCases.more.resize(1000);
  const struct {
    std::string bytes;
    std::string error;  // how the error starts
  } kCases[] = {
      {"{\n  \"format\": \"korven-design\",\n  \"version\": 1,,\n}",
       "not JSON at line 3, column 16: "},
      {"", "not JSON at line 1, column 1: "},
      {"[1, 2]", "not a KORVEN design file: the file must be an object, not a list"},
      {"{\"format\": \"other\", \"version\": 1}",
       "not a KORVEN design file: format must be \"korven-design\""},
      {Edited("\"version\": 1", "\"version\": 2"),
       "version 2 is newer than this KORVEN reads (1)"},
      {Edited("\"version\": 1", "\"version\": 1.5"), "version must be a whole number"},
      {Edited("\"version\": 1", "\"version\": 0"), "version 0 is not a version"},
      {Edited("\"pileDiameter\": \"\"", "\"pileDiameter\": 60"),
       "inputs.pileDiameter must be a text, not a number"},
      {Edited("\"gammaF\": 1.5", "\"gammaF\": \"1.5\""),
       "designData.gammaF must be a number, not a text"},
      {Edited("\"eitherDirection\": false", "\"eitherDirection\": 0"),
       "options.eitherDirection must be true or false, not a number"},
      {Edited("\"more\": [", "\"more\": {\"a\": ["),
       "not JSON at line"},
      {Edited("\"more\": [", "\"more\": 3, \"x\": ["),
       "unknown member loadCases.x"},
      {Edited("\"pileDiameter\": \"\",", ""), "member inputs.pileDiameter is missing"},
      {Edited("\"pileDiameter\"", "\"pileDiam\""), "member inputs.pileDiameter is missing"},
      {Edited("\"options\"", "\"extra\": null, \"options\""), "unknown member extra"},
      {Edited("\"H\": \"3\"", "\"H\": \"3\", \"note\": \"\""),
       "unknown member loadCases.more[0].note"},
      {Edited("\"name\": \"W1\"", "\"name\": [\"W1\"]"),
       "loadCases.more[0].name must be a text, not a list"},
      {Edited("\"project\": \"\"", "\"project\": \"a\\nb\""),
       "titleBlock.project holds a control character"},
      {Edited("\"capSide\": \"\"",
              "\"capSide\": \"" + std::string(kDesignFileMaxText + 1, 'x') + "\""),
       "inputs.capSide is longer than 4096 bytes"},
      {Edited("\"gammaF\": 1.5", "\"gammaF\": 1e999"),
       "not JSON: number overflow parsing '1e999'"},
      {WriteDesignFile(many), "more than 1000 load cases"},
      {std::string(kDesignFileMaxBytes + 1, ' '), "larger than 1 MiB"},
      {Edited("\"project\": \"\"", "\"project\": \"\xc3\x28\""),
       "not UTF-8 text at line 5"},
  };
  for (const auto& c : kCases) {
    const DesignFileResult r = ReadDesignFile(c.bytes);
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error)
        << "full error: " << r.error;
  }
}

}  // namespace
}  // namespace korven
