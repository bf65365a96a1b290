// Design files: a pile saved and opened again is the same pile, whichever
// decimal separator it was saved and opened with; a bad file is refused
// with an error naming what is wrong.

#include "analysis/design_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/design_run.h"
#include "analysis/number_text.h"
#include "analysis/soil_profile.h"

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

// Two layers typed with the comma: a soft clay from the surface, of a unit
// weight typed; a stiff one from 3,5 m with su and eps50 measured; the
// water 1,5 m down. Their springs are left to the program (py, k blank).
SoilTexts TwoLayers() {
  SoilTexts soil;
  soil.layers.rows = {
      {"0", "soft clay", "4", "", "7,5", "", "", ""},
      {"3,5", "stiff clay, fissured", "20", "110,5", "", "0,005", "", ""}};
  soil.waterTable = "1,5";
  return soil;
}

// The bytes of a file kept in tests/data.
std::string DataFile(const char* name) {
  const fs::path path = fs::path(KORVEN_TEST_DATA) / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string{std::istreambuf_iterator<char>(in), {}};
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
  const std::string bytes = DataFile("pile-v1.korven");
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
  // A file of version 1 has no soil profile: the program's.
  EXPECT_EQ(read.file.version, 1);
  EXPECT_TRUE(read.file.soil.empty());
  EXPECT_TRUE(t.soil.layers.empty());
  EXPECT_EQ(t.soil.waterTable, "");
  // Nor settings of the lateral analysis: the program's.
  EXPECT_TRUE(read.file.lateral.empty());
  // Saved again, it is a file of the current version of the same design.
  const std::string again = WriteDesignFile(read.file);
  EXPECT_NE(again.find("\"version\": 3,"), std::string::npos) << again;
  const DesignFileResult reread = ReadDesignFile(again);
  ASSERT_TRUE(reread.ok) << reread.error;
  EXPECT_EQ(reread.file.version, 3);
  EXPECT_TRUE(reread.file == read.file);
  EXPECT_EQ(WriteDesignFile(reread.file), again);
}

// A file of version 2 kept as it was first written: a two-layer profile
// typed with the comma, opened with either separator.
TEST(DesignFile, TheKeptVersionTwoFileOpensWithItsProfile) {
  const std::string bytes = DataFile("pile-v2.korven");
  const DesignFileResult read = ReadDesignFile(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.file.version, 2);
  // Its layers hold no springs and it has no settings: the program's. Saved
  // again, it is a file of version 3 of the same design, which adds them.
  EXPECT_TRUE(read.file.lateral.empty());
  const std::string again = WriteDesignFile(read.file);
  EXPECT_NE(again.find("\"version\": 3,"), std::string::npos);
  EXPECT_NE(again.find("\"eps50\": \"0.005\",\n        \"py\": \"\",\n"
                       "        \"k\": \"\"\n"),
            std::string::npos)
      << again;
  const DesignFileResult reread = ReadDesignFile(again);
  ASSERT_TRUE(reread.ok) << reread.error;
  EXPECT_TRUE(reread.file == read.file);
  const DesignTexts comma = ApplyDesignFile(read.file, ',');
  EXPECT_EQ(comma.soil.layers.rows, TwoLayers().layers.rows);
  EXPECT_EQ(comma.soil.waterTable, "1,5");
  const DesignTexts point = ApplyDesignFile(read.file, '.');
  const std::vector<std::vector<std::string>> rows = {
      {"0", "soft clay", "4", "", "7.5", "", "", ""},
      {"3.5", "stiff clay, fissured", "20", "110.5", "", "0.005", "", ""}};
  EXPECT_EQ(point.soil.layers.rows, rows);
  EXPECT_EQ(point.soil.waterTable, "1.5");
  const RunOutcome run = ComputeRun(point.texts, ComputeOptions{'.'},
                                    point.loadCases, point.soil);
  ASSERT_TRUE(run.completed) << run.errorText;
  ASSERT_EQ(run.record.soil.layers.size(), 2u);
  EXPECT_FALSE(run.record.soil.programs);
  EXPECT_EQ(run.record.soil.layers[1].top, 3.5);
  EXPECT_EQ(run.record.soil.layers[1].su, 110.5);
  EXPECT_EQ(run.record.soil.waterTable, 1.5);
}

// A file of version 3 kept as it was first written: a layer's springs and
// the settings of the lateral analysis, opened as they were saved and
// written again byte for byte.
TEST(DesignFile, TheKeptVersionThreeFileOpensWithItsSettings) {
  const std::string bytes = DataFile("pile-v3.korven");
  const DesignFileResult read = ReadDesignFile(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.file.version, 3);
  EXPECT_EQ(WriteDesignFile(read.file), bytes);
  const std::array<std::string, kLateralFields.size()> settings = {
      "envelope", "", "25000", "0.5", "cracked", ""};
  EXPECT_EQ(read.file.lateral.texts, settings);
  ASSERT_EQ(read.file.soil.layers.rows.size(), 2u);
  EXPECT_EQ(read.file.soil.layers.rows[0][kSoilPy], "soft-clay");
  EXPECT_EQ(read.file.soil.layers.rows[1][kSoilPy], "linear");
  EXPECT_EQ(read.file.soil.layers.rows[1][kSoilK], "25000");
  const DesignTexts comma = ApplyDesignFile(read.file, ',');
  EXPECT_EQ(comma.lateral.texts[kLateralStickUp], "0,5");
  const LateralReading reading = ReadLateralSettings(comma.lateral, ',');
  ASSERT_EQ(reading.refusal, "");
  EXPECT_EQ(reading.settings.head, pile::HeadFixity::RotationalSpring);
  EXPECT_EQ(reading.settings.stiffness, PileStiffness::Cracked);
  const SoilReading soil = ReadSoilProfile(comma.soil, ',');
  ASSERT_EQ(soil.refusal, "");
  EXPECT_EQ(soil.profile.layers[1].py, pile::PyFamily::Linear);
  EXPECT_EQ(soil.profile.layers[1].k, 25000.0);
}

// A profile typed with the comma is saved with points and opens with the
// point as the same profile: the same layers read, the same design.
TEST(DesignFile, SoilProfileSavedWithACommaOpensWithAPoint) {
  const Pile pile = CommaPile();
  const SoilTexts soil = TwoLayers();
  DesignFile file;
  ASSERT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases, soil, file),
            "");
  const std::string bytes = WriteDesignFile(file);
  for (const char* stored :
       {"\"top\": \"3.5\"", "\"name\": \"stiff clay, fissured\"",
        "\"su\": \"110.5\"", "\"gamma\": \"7.5\"", "\"eps50\": \"0.005\"",
        "\"waterTable\": \"1.5\""}) {
    EXPECT_NE(bytes.find(stored), std::string::npos) << stored << "\n" << bytes;
  }
  const DesignFileResult read = ReadDesignFile(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.file == file);

  const DesignTexts comma = ApplyDesignFile(read.file, ',');
  EXPECT_EQ(comma.soil.layers.rows, soil.layers.rows);
  EXPECT_EQ(comma.soil.waterTable, soil.waterTable);
  const DesignTexts point = ApplyDesignFile(read.file, '.');
  ASSERT_EQ(point.soil.layers.rows.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    for (std::size_t c = 0; c < kSoilTable.columns.size(); ++c) {
      const std::string& typed = soil.layers.rows[k][c];
      const std::string& shown = point.soil.layers.rows[k][c];
      if (kSoilTable.columns[c].kind == CellKind::Text || IsBlankText(typed)) {
        EXPECT_EQ(shown, typed);
      } else {
        EXPECT_EQ(ParseNumber(shown, '.'), ParseNumber(typed, ','))
            << k << ' ' << kSoilTable.columns[c].name;
      }
    }
  }
  // The profile read from the opened texts is the one typed, and so is the
  // design with it, digit for digit.
  const SoilReading typedSoil = ReadSoilProfile(soil, ',');
  const SoilReading openedSoil = ReadSoilProfile(point.soil, '.');
  ASSERT_EQ(typedSoil.refusal, "");
  ASSERT_EQ(openedSoil.refusal, "");
  ASSERT_EQ(openedSoil.profile.layers.size(), 2u);
  EXPECT_EQ(openedSoil.profile.waterTable, 1.5);
  for (std::size_t k = 0; k < 2; ++k) {
    const SoilLayer& a = typedSoil.profile.layers[k];
    const SoilLayer& b = openedSoil.profile.layers[k];
    EXPECT_EQ(std::tie(a.top, a.name, a.N, a.su, a.gamma, a.eps50),
              std::tie(b.top, b.name, b.N, b.su, b.gamma, b.eps50));
  }
  const RunOutcome typedRun =
      ComputeRun(pile.texts, ComputeOptions{','}, pile.cases, soil);
  const RunOutcome openedRun =
      ComputeRun(point.texts, ComputeOptions{'.'}, point.loadCases, point.soil);
  ASSERT_TRUE(typedRun.completed) << typedRun.errorText;
  ASSERT_TRUE(openedRun.completed) << openedRun.errorText;
  for (std::size_t k = 0; k < typedRun.display.size(); ++k) {
    EXPECT_EQ(Swapped(typedRun.display[k], ',', '.'), openedRun.display[k]);
  }
  // The profile counts: without it the design is another.
  const RunOutcome withoutSoil =
      ComputeRun(pile.texts, ComputeOptions{','}, pile.cases);
  ASSERT_TRUE(withoutSoil.completed) << withoutSoil.errorText;
  EXPECT_NE(withoutSoil.display, typedRun.display);
}

// A design without a profile of its own: every member is there, the soil
// with no layers and no water table. The whole file, written out by hand.
TEST(DesignFile, TheBytesOfADesignWithoutAProfile) {
  const char* const kExpected = R"({
  "format": "korven-design",
  "version": 3,
  "titleBlock": {
    "project": "",
    "pileMark": "",
    "engineer": "",
    "checker": "",
    "revision": "",
    "date": ""
  },
  "inputs": {
    "pileDiameter": "",
    "pileDepth": "",
    "axialLoad": "",
    "moment": "",
    "horizontalLoad": "",
    "barCount": "",
    "cover": "",
    "epsUd": "",
    "capSide": "",
    "capDepth": "",
    "earthLevel": "",
    "capPenetration": ""
  },
  "designData": {
    "gammaF": 1.5,
    "alphaShaft": 13.0,
    "blowsShaft": 20.0,
    "alphaPoint": 13.0,
    "blowsPoint": 30.0,
    "gammaC": 1.4,
    "fck": 12.0,
    "gammaS": 1.15,
    "fyk": 400.0,
    "alphaCC": 1.0,
    "requiredCover": 75.0
  },
  "loadCases": {
    "firstName": "",
    "more": []
  },
  "soil": {
    "layers": [],
    "waterTable": ""
  },
  "lateral": {
    "lateralMethod": "",
    "head": "",
    "headRotationStiffness": "",
    "stickUp": "",
    "pileStiffness": "",
    "Ec": ""
  },
  "options": {
    "eitherDirection": false
  }
}
)";
  DesignFile made;
  ASSERT_EQ(MakeDesignFile(InputTexts(), ',', {}, {}, made), "");
  EXPECT_EQ(WriteDesignFile(made), kExpected);
  EXPECT_EQ(WriteDesignFile(DesignFile()), kExpected);
  const DesignFileResult read = ReadDesignFile(kExpected);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.file.soil.empty());
}

// A file's bytes without its settings of the lateral analysis.
std::string WithoutLateral(std::string bytes) {
  const std::size_t from = bytes.find("  \"lateral\": {");
  const std::size_t to = bytes.find("  \"options\"", from);
  EXPECT_NE(to, std::string::npos);
  return to == std::string::npos ? bytes : bytes.erase(from, to - from);
}

// A file whose soil profile is not as this program writes it is refused,
// naming the member.
TEST(DesignFile, BadProfilesInAFileAreRefused) {
  DesignFile file;
  file.soil = TwoLayers();
  file.soil.layers.rows[1] = {"3.5", "stiff clay", "20", "110.5", "", "0.005",
                              "stiff-clay-water", "50000"};
  file.soil.layers.rows[0][kSoilGamma] = "7.5";
  file.soil.waterTable = "1.5";
  const std::string good = WriteDesignFile(file);
  ASSERT_TRUE(ReadDesignFile(good).ok) << ReadDesignFile(good).error;
  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
  };
  DesignFile many;
  many.soil.layers.rows.assign(kSoilTable.maxRows + 1,
                               {"0", "", "4", "", "", "", "", ""});
  const struct {
    std::string bytes;
    std::string error;  // how the error starts
  } kCases[] = {
      {edited("\"soil\": {", "\"ground\": {"), "member soil is missing"},
      {WithoutLateral(edited("\"version\": 3", "\"version\": 1")),
       "unknown member soil"},
      // Version 2 knew neither the settings nor a layer's springs.
      {edited("\"version\": 3", "\"version\": 2"), "unknown member lateral"},
      {edited("\"lateral\": {", "\"lateralSettings\": {"),
       "member lateral is missing"},
      {edited("\"k\": \"50000\"", "\"k\": \"5e4 kN/m3\""),
       "soil.layers[1].k \"5e4 kN/m3\" is not a number written with a "
       "decimal point"},
      {edited("\"layers\": [", "\"layers\": 3, \"x\": ["),
       "unknown member soil.x"},
      {edited("\"waterTable\": \"1.5\"", "\"waterTable\": 1.5"),
       "soil.waterTable must be a text, not a number"},
      {edited("\"waterTable\": \"1.5\"", "\"waterTable\": \"1,5\""),
       "soil.waterTable \"1,5\" is not a number written with a decimal point"},
      {edited("\"layers\": [", "\"layers\": {\"a\": [") , "not JSON at line"},
      {edited("\"top\": \"3.5\"", "\"top\": \"3,5\""),
       "soil.layers[1].top \"3,5\" is not a number written with a decimal "
       "point"},
      {edited("\"N\": \"4\"", "\"N\": 4"),
       "soil.layers[0].N must be a text, not a number"},
      {edited("\"k\": \"50000\"", "\"k\": \"50000\", \"phi\": \"30\""),
       "unknown member soil.layers[1].phi"},
      {edited("\"su\": \"\",", ""), "member soil.layers[0].su is missing"},
      {edited("\"name\": \"stiff clay\"",
              "\"name\": \"" + std::string(kDesignFileMaxText + 1, 'c') + "\""),
       "soil.layers[1].name is 4097 bytes long, more than the 4096 a design "
       "file holds"},
      {WriteDesignFile(many),
       "soil.layers holds 51 rows, more than the 50 a design file holds"},
  };
  for (const auto& c : kCases) {
    const DesignFileResult r = ReadDesignFile(c.bytes);
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error)
        << "full error: " << r.error;
  }
}

// A profile that would not open again as typed is not saved, naming the
// layer and the cell. A profile out of order is saved: the run says what
// is wrong with it, the file keeps what was typed.
TEST(DesignFile, AProfileThatWouldNotOpenAgainIsNotSaved) {
  const std::string tooLong(kDesignFileMaxText + 1, 'x');
  const struct {
    const char* what;
    std::function<void(SoilTexts&)> edit;
    std::string error;  // the whole refusal, "" where saved
  } kCases[] = {
      {"a layer with a cell too few",
       [](SoilTexts& s) { s.layers.rows[1].pop_back(); },
       "Soil profile, layer 2 (stiff clay, fissured) has 7 cells, not one for "
       "each of the 8 columns"},
      {"a layer with a cell too many",
       [](SoilTexts& s) { s.layers.rows[0].push_back("1"); },
       "Soil profile, layer 1 (soft clay) has 9 cells, not one for each of "
       "the 8 columns"},
      {"a number with the other separator",
       [](SoilTexts& s) { s.layers.rows[1][kSoilTop] = "3.5"; },
       "Soil profile, layer 2 (stiff clay, fissured), top(m): \"3.5\" is not "
       "a number; a number field is saved as a number or empty"},
      {"no number in an unnamed layer",
       [](SoilTexts& s) {
         s.layers.rows[0][kSoilName] = " ";
         s.layers.rows[0][kSoilN] = "soft";
       },
       "Soil profile, layer 1, N(bpf): \"soft\" is not a number; a number "
       "field is saved as a number or empty"},
      {"a water table that is no number",
       [](SoilTexts& s) { s.waterTable = "1,5 m"; },
       "Soil profile, the depth of the water table: \"1,5 m\" is not a number; "
       "a number field is saved as a number or empty"},
      {"a name longer than a file holds",
       [&](SoilTexts& s) { s.layers.rows[1][kSoilName] = tooLong; },
       "Soil profile, layer 2, name is 4097 bytes long, more than the 4096 a "
       "design file holds"},
      {"more layers than a file holds",
       [](SoilTexts& s) {
         s.layers.rows.resize(kSoilTable.maxRows + 1, s.layers.rows[1]);
       },
       "the soil profile has 51 layers, more than the 50 a design file holds"},
      {"layers out of order, saved as typed",
       [](SoilTexts& s) { s.layers.rows[1][kSoilTop] = "0"; }, ""},
      {"only a water table, saved", [](SoilTexts& s) { s.layers.rows.clear(); },
       ""},
  };
  for (const auto& c : kCases) {
    Pile pile = CommaPile();
    SoilTexts soil = TwoLayers();
    c.edit(soil);
    DesignFile file;
    EXPECT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases, soil,
                             file, InputNaming::Label),
              c.error)
        << c.what;
    if (c.error.empty()) {
      const DesignFileResult read = ReadDesignFile(WriteDesignFile(file));
      ASSERT_TRUE(read.ok) << read.error;
      const DesignTexts shown = ApplyDesignFile(read.file, ',');
      EXPECT_EQ(shown.soil.layers.rows, soil.layers.rows) << c.what;
      EXPECT_EQ(shown.soil.waterTable, soil.waterTable) << c.what;
    }
  }
}

// The settings of the lateral analysis and a layer's springs typed with the
// comma are saved with points, a choice as typed, and open as typed with
// the comma and as the same settings with the point.
TEST(DesignFile, LateralSettingsSavedWithACommaOpenWithAPoint) {
  const Pile pile = CommaPile();
  SoilTexts soil = TwoLayers();
  soil.layers.rows[0][kSoilPy] = "soft-clay";
  soil.layers.rows[1][kSoilPy] = "linear";
  soil.layers.rows[1][kSoilK] = "25000,5";
  LateralTexts lateral;
  lateral.texts = {"envelope", "", "1500,5", "1,5", "0,35", "31000"};
  LateralTexts cracked = lateral;
  cracked.texts[kLateralStiffness] = " cracked ";
  DesignFile file;
  ASSERT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases, soil,
                           lateral, file),
            "");
  const std::string bytes = WriteDesignFile(file);
  for (const char* stored :
       {"\"py\": \"linear\"", "\"k\": \"25000.5\"",
        "\"lateralMethod\": \"envelope\"", "\"head\": \"\"",
        "\"headRotationStiffness\": \"1500.5\"", "\"stickUp\": \"1.5\"",
        "\"pileStiffness\": \"0.35\"", "\"Ec\": \"31000\""}) {
    EXPECT_NE(bytes.find(stored), std::string::npos) << stored << "\n" << bytes;
  }
  const DesignFileResult read = ReadDesignFile(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.file.version, kDesignFileVersion);
  EXPECT_TRUE(read.file == file);
  const DesignTexts comma = ApplyDesignFile(read.file, ',');
  EXPECT_EQ(comma.lateral.texts, lateral.texts);
  EXPECT_EQ(comma.soil.layers.rows, soil.layers.rows);
  const DesignTexts point = ApplyDesignFile(read.file, '.');
  const LateralTexts pointTexts{
      {"envelope", "", "1500.5", "1.5", "0.35", "31000"}};
  EXPECT_EQ(point.lateral.texts, pointTexts.texts);
  EXPECT_EQ(point.soil.layers.rows[1][kSoilK], "25000.5");
  // Read as the run reads them: a rotational spring of 1500.5 kN.m/rad, a
  // factor 0.35 on the gross stiffness, the same with either separator.
  const LateralReading typed = ReadLateralSettings(lateral, ',');
  const LateralReading opened = ReadLateralSettings(point.lateral, '.');
  ASSERT_EQ(typed.refusal, "");
  ASSERT_EQ(opened.refusal, "");
  EXPECT_EQ(opened.settings.method, LateralMethod::Envelope);
  EXPECT_EQ(opened.settings.head, pile::HeadFixity::RotationalSpring);
  EXPECT_EQ(opened.settings.rotationalStiffness, 1500.5);
  EXPECT_EQ(opened.settings.stickUp, 1.5);
  EXPECT_EQ(opened.settings.stiffness, PileStiffness::Factor);
  EXPECT_EQ(opened.settings.stiffnessFactor, 0.35);
  EXPECT_EQ(opened.settings.Ec, 31000.0);
  EXPECT_EQ(typed.settings.stiffnessFactor, opened.settings.stiffnessFactor);
  // A choice of a setting that also takes a number is kept as a choice,
  // without the blanks around it.
  ASSERT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases, soil,
                           cracked, file),
            "");
  EXPECT_EQ(file.lateral.texts[kLateralStiffness], "cracked");
  EXPECT_EQ(ApplyDesignFile(file, ',').lateral.texts[kLateralStiffness],
            "cracked");
}

// Settings that would not open again as typed are not saved, naming the
// setting as the host names it; a choice not among a setting's is kept as
// typed, for the run to refuse. A file holding settings not as written is
// refused, naming the member.
TEST(DesignFile, BadSettingsAreRefusedNamingThem) {
  const struct {
    std::size_t field;
    const char* typed;
    InputNaming naming;
    std::string error;  // the whole refusal, "" where saved
  } kSaved[] = {
      {kLateralStickUp, "1.5", InputNaming::Label,
       "Stick-up(m): \"1.5\" is not a number; a number field is saved as a "
       "number or empty"},
      {kLateralStickUp, "1.5", InputNaming::Option,
       "--stick-up: \"1.5\" is not a number; a number field is saved as a "
       "number or empty"},
      {kLateralEc, "3e4 MPa", InputNaming::Column,
       "Ec: \"3e4 MPa\" is not a number; a number field is saved as a number "
       "or empty"},
      {kLateralStiffness, "soft", InputNaming::Label,
       "Pile stiffness: \"soft\" is neither one of gross or cracked nor a "
       "number"},
      {kLateralHead, "wobbly", InputNaming::Label, ""},
  };
  const Pile pile = CommaPile();
  for (const auto& c : kSaved) {
    LateralTexts lateral;
    lateral.texts[c.field] = c.typed;
    DesignFile file;
    EXPECT_EQ(MakeDesignFile(pile.texts, ',', pile.title, pile.cases,
                             SoilTexts(), lateral, file, c.naming),
              c.error)
        << c.typed;
    if (c.error.empty()) {
      const DesignFileResult read = ReadDesignFile(WriteDesignFile(file));
      ASSERT_TRUE(read.ok) << read.error;
      EXPECT_EQ(read.file.lateral.texts[c.field], c.typed);
    }
  }

  DesignFile file;
  file.lateral.texts = {"py", "fixed", "", "0.5", "cracked", ""};
  const std::string good = WriteDesignFile(file);
  ASSERT_TRUE(ReadDesignFile(good).ok) << ReadDesignFile(good).error;
  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
  };
  const struct {
    std::string bytes;
    std::string error;  // how the error starts
  } kRead[] = {
      {edited("\"stickUp\": \"0.5\"", "\"stickUp\": \"0,5\""),
       "lateral.stickUp \"0,5\" is not a number written with a decimal point"},
      {edited("\"pileStiffness\": \"cracked\"", "\"pileStiffness\": \"soft\""),
       "lateral.pileStiffness \"soft\" is not a number written with a decimal "
       "point nor one of gross or cracked"},
      {edited("\"stickUp\": \"0.5\"", "\"stickUp\": 0.5"),
       "lateral.stickUp must be a text, not a number"},
      {edited("\"Ec\": \"\"", "\"Ec\": \"\", \"fcm\": \"\""),
       "unknown member lateral.fcm"},
      {edited("\"head\": \"fixed\",", ""), "member lateral.head is missing"},
      {edited("\"lateral\": {", "\"lateral\": [], \"x\": {"),
       "unknown member x"},
  };
  for (const auto& c : kRead) {
    const DesignFileResult r = ReadDesignFile(c.bytes);
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error)
        << "full error: " << r.error;
  }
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
      {Edited("\"version\": 3", "\"version\": 4"),
       "version 4 is newer than this KORVEN reads (1 to 3): the file was "
       "written by a newer KORVEN"},
      {Edited("\"version\": 3", "\"version\": 18446744073709551615"),
       "version 18446744073709551615 is newer than this KORVEN reads"},
      {Edited("\"version\": 3", "\"version\": 1.5"), "version must be a whole number"},
      {Edited("\"version\": 3", "\"version\": 0"), "version 0 is not a version"},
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
