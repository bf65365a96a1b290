// Design files: a pile saved and opened again is the same pile, whichever
// decimal separator it was saved and opened with; a bad file is refused
// with an error naming what is wrong.

#include "analysis/design_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

InputTexts Swapped(InputTexts texts, char from, char to) {
  for (std::string& t : texts) t = Swapped(t, from, to);
  return texts;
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
       "inputs.capSide is 4097 bytes long, more than the 4096 a design file "
       "holds"},
      {Edited("\"gammaF\": 1.5", "\"gammaF\": 1e999"),
       "not JSON: number overflow parsing '1e999'"},
      {WriteDesignFile(many), "more than 1000 load cases"},
      {std::string(kDesignFileMaxBytes + 1, ' '), "larger than 1 MiB"},
      {Edited("\"project\": \"\"", "\"project\": \"\xc3\x28\""),
       "not UTF-8 text at line 5"},
      // A number text that is no number with a point: "1,500" would read
      // as 1.5 where the comma is the separator.
      {Edited("\"axialLoad\": \"\"", "\"axialLoad\": \"1,500\""),
       "inputs.axialLoad \"1,500\" is not a number written with a decimal "
       "point"},
      {Edited("\"P\": \"1\"", "\"P\": \"abc\""),
       "loadCases.more[0].P \"abc\" is not a number written with a decimal "
       "point"},
      {Edited("\"name\": \"W1\"",
              "\"name\": \"" + std::string(kDesignFileMaxText + 1, 'x') + "\""),
       "loadCases.more[0].name is 4097 bytes long, more than the 4096 a design "
       "file holds"},
  };
  for (const auto& c : kCases) {
    const DesignFileResult r = ReadDesignFile(c.bytes);
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error)
        << "full error: " << r.error;
  }
}

// Whatever cannot be read back as it was typed is not saved: the save is
// refused naming the field and why, and no file is written. The same rule
// (DesignTextProblem) is the reader's.
TEST(DesignFile, WhatWouldNotOpenAgainIsNotSaved) {
  const std::string tooLong(kDesignFileMaxText + 1, 'x');
  const struct {
    const char* what;
    char sep;
    std::function<void(Pile&)> edit;
    InputNaming naming;
    std::string error;  // the whole refusal
  } kCases[] = {
      {"a tab in the title block", ',',
       [](Pile& p) { p.title.project = "Quay\t4"; }, InputNaming::Label,
       "the title block's Project holds a control character (a line break, a "
       "tab); a field of the title block is one line of text"},
      {"a line break in the title block, as korven-calc names it", ',',
       [](Pile& p) { p.title.pileMark = "P12\nP13"; }, InputNaming::Option,
       "the title block's --pile-mark holds a control character (a line "
       "break, a tab); a field of the title block is one line of text"},
      {"a long title", ',', [&](Pile& p) { p.title.checker = tooLong; },
       InputNaming::Label,
       "the title block's Checker is 4097 bytes long, more than the 4096 a "
       "design file holds"},
      {"a long cap text", ',', [&](Pile& p) { p.texts[8] = tooLong; },
       InputNaming::Label,
       "Bc(cm) is 4097 bytes long, more than the 4096 a design file holds"},
      {"a long case name", ',', [&](Pile& p) { p.cases.more[1].name = tooLong; },
       InputNaming::Label,
       "the name of load case 3 is 4097 bytes long, more than the 4096 a "
       "design file holds"},
      {"a long first case name", ',', [&](Pile& p) { p.cases.firstName = tooLong; },
       InputNaming::Label,
       "the name of the first load case is 4097 bytes long, more than the "
       "4096 a design file holds"},
      {"not UTF-8", ',', [](Pile& p) { p.title.engineer = "A. S\xf8rensen"; },
       InputNaming::Label, "the title block's Engineer is not UTF-8 text"},
      // "1,500" with the point: refused by the run, and not saved either.
      {"a grouped number with the point", '.',
       [](Pile& p) {
         p.texts = Swapped(p.texts, ',', '.');
         p.texts[2] = "1,500";
       },
       InputNaming::Label,
       "P(kN): \"1,500\" is not a number; a number field is saved as a number "
       "or empty"},
      {"as korven-calc names it", '.',
       [](Pile& p) {
         p.texts = Swapped(p.texts, ',', '.');
         p.texts[0] = "6O";
       },
       InputNaming::Option,
       "--pileDiameter: \"6O\" is not a number; a number field is saved as a "
       "number or empty"},
      {"a case's load with the other separator", ',',
       [](Pile& p) { p.cases.more[0].M = "12000.5"; }, InputNaming::Label,
       "load case \"W1\", M(kN.cm): \"12000.5\" is not a number; a number "
       "field is saved as a number or empty"},
      {"an unnamed case's load", ',',
       [](Pile& p) {
         p.cases.more[0].name.clear();
         p.cases.more[0].H = "-";
       },
       InputNaming::Label,
       "load case 2, H(kN): \"-\" is not a number; a number field is saved as "
       "a number or empty"},
      {"more cases than a file holds", ',',
       [](Pile& p) { p.cases.more.resize(kDesignFileMaxCases); },
       InputNaming::Label,
       "1001 load cases, more than the 1000 a design file holds"},
  };
  for (const auto& c : kCases) {
    Pile pile = CommaPile();
    c.edit(pile);
    DesignFile file;
    EXPECT_EQ(MakeDesignFile(pile.texts, c.sep, pile.title, pile.cases, file,
                             c.naming),
              c.error)
        << c.what;
  }

  // A file put together otherwise is not written either, and the file
  // already there is kept.
  const fs::path dir = fs::temp_directory_path() /
                       ("korven-design-file-save-" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  const fs::path path = dir / "P12.korven";
  { std::ofstream(path, std::ios::binary) << "old"; }
  DesignFile tab;
  tab.titleBlock.project = "Quay\t4";
  EXPECT_EQ(SaveDesignFile(path, tab).rfind("the file would not open again: "
                                            "titleBlock.project holds a "
                                            "control character",
                                            0),
            0u);
  DesignFile number;
  number.inputs[2] = "1,500";
  EXPECT_NE(SaveDesignFile(path, number), "");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  fs::remove_all(dir);
}

// What is saved opens again as it was typed, with either separator: texts
// at the length the reader takes, control characters outside the title
// block, empty number fields, names of every script.
TEST(DesignFile, WhatIsSavedOpensAgainAsTyped) {
  for (const char sep : {',', '.'}) {
    Pile pile = CommaPile();
    if (sep == '.') {
      pile.texts = Swapped(pile.texts, ',', '.');
      for (LoadCaseTexts& c : pile.cases.more) {
        c.P = Swapped(c.P, ',', '.');
        c.M = Swapped(c.M, ',', '.');
        c.H = Swapped(c.H, ',', '.');
      }
    }
    pile.title.project = std::string(kDesignFileMaxText - 2, 'q') + "\xc3\xb8";
    pile.texts[8] = "1\t2";  // a drawing text keeps what is typed
    pile.texts[3] = "";       // an empty number field
    pile.texts[4] = "  ";
    pile.cases.more[0].name = "Wind \xce\xb1, \xe6\xa8\xaa";
    pile.cases.more[1].P = "";
    DesignFile file;
    ASSERT_EQ(MakeDesignFile(pile.texts, sep, pile.title, pile.cases, file,
                             InputNaming::Label),
              "")
        << sep;
    const DesignFileResult read = ReadDesignFile(WriteDesignFile(file));
    ASSERT_TRUE(read.ok) << read.error;
    for (const char opened : {',', '.'}) {
      const DesignTexts shown = ApplyDesignFile(read.file, opened);
      EXPECT_EQ(shown.titleBlock.project, pile.title.project);
      EXPECT_EQ(shown.texts[8], "1\t2");
      EXPECT_EQ(shown.texts[3], "");
      EXPECT_EQ(shown.texts[4], "  ");
      EXPECT_EQ(shown.loadCases.more[0].name, pile.cases.more[0].name);
      EXPECT_EQ(shown.loadCases.more[1].P, "");
      // Every number field the same value it was typed as.
      for (std::size_t i = 0; i < kNumericInputCount; ++i) {
        EXPECT_EQ(ParseNumber(shown.texts[i], opened),
                  ParseNumber(pile.texts[i], sep))
            << kInputFields[i].name;
      }
      EXPECT_EQ(ParseNumber(shown.loadCases.more[1].M, opened),
                ParseNumber(pile.cases.more[1].M, sep));
    }
  }
}

// The file of a pile whose cases would go by one name ("W2" and "W2
// reversed" in either direction) opens, and its run is refused as the
// command line refuses those cases.
TEST(DesignFile, CasesOfOneNameAreRefusedByTheRun) {
  Pile pile = CommaPile();
  pile.cases.firstName = "W2";
  pile.cases.more = {{"W2 reversed", "400", "20000", "100"}};
  DesignFile file;
  ASSERT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases, file), "");
  const DesignFileResult read = ReadDesignFile(WriteDesignFile(file));
  ASSERT_TRUE(read.ok) << read.error;
  const DesignTexts t = ApplyDesignFile(read.file, '.');
  const RunOutcome run = ComputeRun(t.texts, ComputeOptions{'.'}, t.loadCases);
  EXPECT_FALSE(run.completed);
  EXPECT_EQ(run.error, RunError::RepeatedCaseName);
  EXPECT_EQ(run.errorText.rfind("Two load cases go by the name \"W2 reversed\"", 0),
            0u)
      << run.errorText;
}

}  // namespace
}  // namespace korven
