// korven-calc with a soil profile: --soil and --water-table for one pile
// and every pile of a table, the layers of a table's piles as rows, the
// profile in JSON and in the listing, its refusals, and design files; the
// settings of the lateral analysis on its springs, as options and columns.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/design_file.h"
#include "analysis/lateral_settings.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Args = std::vector<std::string>;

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

Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Records of a CSV text (no quoted line breaks in these tables), a quote
// inside a quoted field written twice.
std::vector<std::vector<std::string>> SplitCsv(const std::string& text,
                                               char delimiter) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == delimiter && !quoted) {
        row.emplace_back();
      } else {
        row.back() += c;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

class SoilCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korven-soil-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // korven-calc in dir_ with `input` on its standard input.
  Ran Run(const Args& args, const std::string& input = "") {
    Write("in.txt", input);
    std::string command = "cd " + Quoted(dir_.string()) + " && " + KORVEN_CALC;
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " <in.txt >out.txt 2>err.txt";
    Ran r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(dir_ / "out.txt");
    r.err = Slurp(dir_ / "err.txt");
    return r;
  }

  fs::path dir_;
};

// D 60 cm, L 10 m and the loads of the worked example.
const Args kPile = {"--pileDiameter", "60",   "--pileDepth",      "1000",
                    "--axialLoad",    "1000", "--moment",         "5000",
                    "--horizontalLoad", "50", "--barCount",       "8",
                    "--cover",        "5",    "--epsUd",          "1"};

// Two clays: a soft one from N to 5 m, a stiff one with a measured su below.
// By hand (Skempton, the program's ratios: cu = 97.6 N / 13, adhesion
// 0.45, Nc omega = 9 x 0.8 below 1 m across, Pa = (Psh + Pp) / 2):
//   cu1 = 97.6 x 4 / 13 = 30.0308 kPa, cu2 = 120 kPa (measured)
//   Psh = 0.45 x pi x 0.6 x (5 x 30.0308 + 5 x 120) = 127.37 + 508.94 kN
//   Pp  = 9 x 0.8 x 120 x pi x 0.3^2 = 244.29 kN, Pa = 440.30 kN
// The program's areas take pi to 8 digits (Ash 18.849558 m2 for this
// pile): a hand value with the exact pi agrees to a few parts in 10^7.
constexpr double kClose = 1e-6;

struct HandPile {
  double cu1 = 97.6 * 4 / 13;
  double cu2 = 120.0;
  double perimeter = std::numbers::pi * 0.6;
  double shaft1 = 0.45 * cu1 * perimeter * 5.0;
  double shaft2 = 0.45 * cu2 * perimeter * 5.0;
  double point = 9 * 0.8 * cu2 * std::numbers::pi * 0.3 * 0.3;
  double Pa = (shaft1 + shaft2 + point) / 2.0;
};

TEST_F(SoilCalcTest, TwoLayerPileGivesTheHandCapacityInJsonAndListing) {
  const HandPile hand;
  const struct {
    const char* sep;
    std::string table;
    const char* water;
  } forms[] = {
      {".", "top,name,N,su,gamma\n0,soft clay,4,,7.5\n5,stiff clay,20,120,9\n",
       "2.5"},
      // The comma's conventions, the columns in another order and a column
      // the soil table does not know.
      {",", "\xEF\xBB\xBFN;note;su;top;name;gamma\n4;x;;0;soft clay;7,5\n"
            "20;;120,0;5,0;stiff clay;9\n",
       "2,5"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.sep);
    Write("soil.csv", f.table);
    const Ran r = Run(kPile + Args{"--soil", "soil.csv", "--water-table",
                                   f.water, "--json", "--decimal-separator",
                                   f.sep});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_NEAR(j["results"]["allowableCapacity"].get<double>(), hand.Pa,
                kClose * hand.Pa);
    const Json& soil = j["soil"];
    EXPECT_EQ(soil["programs"], false);
    EXPECT_EQ(soil["waterTable"], 2.5);
    EXPECT_EQ(soil["toeLayer"], 2);
    EXPECT_NEAR(soil["pointCu"].get<double>(), hand.cu2, 1e-12);
    EXPECT_EQ(soil["pointCuSource"], "measured");
    ASSERT_EQ(soil["layers"].size(), 2u);
    const struct {
      const char* name;
      double top;
      Json bottom;
      double N, cu;
      const char* source;
      double gamma, eps50, shaft;
    } layers[] = {
        {"soft clay", 0, 5.0, 4, hand.cu1, "N", 7.5, 0.01, hand.shaft1},
        {"stiff clay", 5, nullptr, 20, hand.cu2, "measured", 9, 0.005,
         hand.shaft2},
    };
    for (std::size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      const Json& l = soil["layers"][k];
      EXPECT_EQ(l["name"], layers[k].name);
      EXPECT_EQ(l["top"], layers[k].top);
      EXPECT_EQ(l["bottom"], layers[k].bottom);
      EXPECT_EQ(l["N"], layers[k].N);
      EXPECT_NEAR(l["cu"].get<double>(), layers[k].cu, 1e-12);
      EXPECT_EQ(l["cuSource"], layers[k].source);
      EXPECT_EQ(l["gamma"], layers[k].gamma);
      EXPECT_EQ(l["eps50"], layers[k].eps50);
      EXPECT_NEAR(l["shaftLength"].get<double>(), 5.0, 1e-12);
      EXPECT_NEAR(l["shaftResistance"].get<double>(), layers[k].shaft,
                  kClose * layers[k].shaft);
    }
  }

  // The listing: the results as without a profile, then a line a layer.
  const Ran listed =
      Run(kPile + Args{"--soil", "-", "--water-table", "2.5"},
          "top,name,N,su\n0,soft clay,4,\n5,stiff clay,20,120\n");
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("Soil profile (water table 2.5 m below the "
                            "ground):\n"
                            "  1  0 to 5 m  soft clay  N 4  cu 30.03 kPa "
                            "(from N)  shaft 5 m, 127.37 kN\n"
                            "  2  5 m down  stiff clay  N 20  cu 120 kPa "
                            "(measured)  shaft 5 m, 508.94 kN  (the toe)\n"),
            std::string::npos)
      << listed.out;

  // Without a profile: no soil lines, and JSON flags the program's profile
  // (Nsh 20 along the shaft, Np 30 below the toe).
  const Ran plain = Run(kPile);
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out.find("Soil profile"), std::string::npos);
  const Json program = Json::parse(Run(kPile + Args{"--json"}).out)["soil"];
  EXPECT_EQ(program["programs"], true);
  ASSERT_EQ(program["layers"].size(), 2u);
  EXPECT_EQ(program["layers"][0]["N"], 20);
  EXPECT_EQ(program["layers"][1]["N"], 30);
  EXPECT_EQ(program["layers"][1]["top"], 10);
}

TEST_F(SoilCalcTest, RefusedSoilAndConflictsSayWhyWithStatusTwo) {
  Write("good.csv", "top,N\n0,10\n");
  const struct {
    Args args;
    std::string input;
    const char* says;
  } cases[] = {
      {{"--soil", "-"},
       "top,name,N\n0,soft,4\n3,stiff,0\n",
       "standard input: Soil profile, layer 2 (stiff), N(bpf): \"0\" is "
       "outside the allowed range: it must lie between 1 and 100 bpf"},
      {{"--soil", "-"},
       "top,N\n0,4\n3,10\n2,20\n",
       "layer 3, top 2 m is not below the top of layer 2, 3 m"},
      {{"--soil", "-"}, "top,N\n", "standard input: the soil table has no layer"},
      {{"--soil", "-"}, "top,su\n0,40\n", "standard input: the header has no column N"},
      {{"--soil", "good.csv", "--water-table", "-1"}, "",
       "--water-table: Soil profile, the depth of the water table: \"-1\" is "
       "negative"},
      {{"--soil", "missing.csv"}, "", "cannot open missing.csv"},
      // The soil twice, even at the program's values.
      {{"--soil", "good.csv", "--blowsShaft", "20"}, "",
       "--soil and --blowsShaft both give the soil"},
      {{"--soil", "good.csv", "--blowsPoint", "30"}, "",
       "--soil and --blowsPoint both give the soil"},
      {{"--soil", "-", "--loads", "-"}, "",
       "--loads - and --soil - both read standard input"},
      {{"--soil", "good.csv", "--save", "good.csv"}, "",
       "--save would write over the file --soil reads (good.csv)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Ran r = Run(kPile + c.args, c.input);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(Slurp(dir_ / "good.csv"), "top,N\n0,10\n");  // not written over

  // A table: its soil given twice, or its standard input read twice.
  const std::string header =
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
      "epsUd,soil.top,soil.N\n";
  const struct {
    Args args;
    const char* says;
  } tables[] = {
      {{"--batch", "-", "--soil", "good.csv"},
       "the header has soil columns, and --soil or --water-table gives every "
       "pile its soil as well"},
      {{"--batch", "-", "--water-table", "1"}, "the header has soil columns"},
      {{"--batch", "-", "--soil", "-"},
       "--batch - and --soil - both read standard input"},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.says);
    const Ran r = Run(t.args, header + "60,1000,1000,5000,50,8,5,1,0,10\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(t.says), std::string::npos) << r.err;
  }
  // A design datum of a row beside its layers: the run's own rule.
  const Ran twice = Run(
      {"--batch", "-"},
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
      "epsUd,blowsShaft,soil.top,soil.N\n60,1000,1000,5000,50,8,5,1,25,0,10\n");
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.out.find("The soil is given twice"), std::string::npos)
      << twice.out;
}

TEST_F(SoilCalcTest, RowsOfAGroupedTableGiveEachPileItsLayers) {
  const HandPile hand;
  const std::string table =
      "pile,name,pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
      "barCount,cover,epsUd,soil.top,soil.name,soil.N,soil.su,waterTable\n"
      // P1: a layer-only row first, then a load case with the second layer,
      // then a load case with none.
      "P1,,60,1000,,,,8,5,1,0,soft clay,4,,2\n"                 // line 2
      "P1,G,60,1000,1000,5000,50,8,5,1,5,stiff clay,20,120,2\n"  // 3
      "P1,W,60,1000,1500,20000,40,8,5,1,,,,,2\n"                 // 4
      // P2: no layer: the program's profile.
      "P2,G,60,1000,1000,5000,50,8,5,1,,,,,\n"                   // 5
      // P3: two water tables.
      "P3,G,60,1000,1000,5000,50,8,5,1,0,,10,,1\n"               // 6
      "P3,W,60,1000,1000,5000,50,8,5,1,,,,,2\n"                  // 7
      // P4: its second layer is refused by the run, naming its line.
      "P4,G,60,1000,1000,5000,50,8,5,1,0,,10,,\n"                // 8
      "P4,,60,1000,,,,8,5,1,3,,0,,\n"                            // 9
      // P5: layers only.
      "P5,,60,1000,,,,8,5,1,0,,10,,\n";                          // 10
  const Ran csv = Run({"--batch", "-", "--group-by", "pile"}, table);
  EXPECT_EQ(csv.status, 1) << csv.err;
  const auto rows = SplitCsv(csv.out, ',');
  ASSERT_EQ(rows.size(), 6u) << csv.out;
  ASSERT_EQ(rows[0].size(), 15u + 1u + 17u);
  EXPECT_EQ(rows[0][10], "soil.top");
  EXPECT_EQ(rows[0][14], "waterTable");
  EXPECT_EQ(rows[0][15], "governingCase");
  EXPECT_EQ(rows[0][22], "allowableCapacity");
  // P2 as a table without soil columns gives it.
  const Ran program = Run(
      {"--batch", "-"},
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
      "epsUd\n60,1000,1000,5000,50,8,5,1\n");
  const auto programRows = SplitCsv(program.out, ',');
  ASSERT_EQ(programRows.size(), 2u);
  const struct {
    const char* pile;
    const char* error;  // empty where designed
  } expected[] = {
      {"P1", ""},
      {"P2", ""},
      {"P3",
       "line 7: waterTable \"2\" differs from \"1\" of the pile's first row, "
       "line 6; a pile stands in one ground water"},
      {"P4",
       "line 9: Soil profile, layer 2, N(bpf): \"0\" is outside the allowed "
       "range"},
      {"P5",
       "line 10: the row gives soil layers and no load case (P, M and H "
       "blank)"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].pile);
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), rows[0].size());
    EXPECT_EQ(row[0], expected[i].pile);
    EXPECT_EQ(row.back().rfind(expected[i].error, 0), 0u) << row.back();
  }
  EXPECT_NEAR(std::stod(rows[1][22]), hand.Pa, kClose * hand.Pa);
  EXPECT_EQ(rows[1][15], "W");
  EXPECT_EQ(rows[1][14], "2");
  EXPECT_EQ(rows[2][22], programRows[1][8 + 6]);

  // Every job count, the same bytes; JSON gives P1's profile.
  EXPECT_EQ(Run({"--batch", "-", "--group-by", "pile", "--jobs", "2"}, table).out,
            csv.out);
  const Ran json =
      Run({"--batch", "-", "--group-by", "pile", "--json"}, table);
  std::istringstream lines(json.out);
  std::string first;
  std::getline(lines, first);
  const Json p1 = Json::parse(first);
  EXPECT_EQ(p1["soil"]["waterTable"], 2);
  ASSERT_EQ(p1["soil"]["layers"].size(), 2u);
  EXPECT_EQ(p1["soil"]["layers"][1]["name"], "stiff clay");
  EXPECT_EQ(p1["soil"]["layers"][1]["cuSource"], "measured");
  EXPECT_EQ(p1["loadCases"].size(), 2u);
  EXPECT_FALSE(p1["extra"].contains("soil.top"));

  // Without --group-by a row is a pile with its one layer from the
  // surface; a layer alone is no pile.
  const Ran single = Run(
      {"--batch", "-"},
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
      "epsUd,soil.top,soil.N,soil.su\n"
      "60,1000,1000,5000,50,8,5,1,0,10,120\n"
      "60,1000,,,,8,5,1,0,10,120\n");
  const auto singleRows = SplitCsv(single.out, ',');
  ASSERT_EQ(singleRows.size(), 3u);
  const double uniform = (0.45 * 120 * std::numbers::pi * 0.6 * 10 +
                          9 * 0.8 * 120 * std::numbers::pi * 0.09) /
                         2;
  EXPECT_NEAR(std::stod(singleRows[1][11 + 6]), uniform, kClose * uniform);
  EXPECT_EQ(singleRows[2].back().rfind("line 3: the row gives a soil layer "
                                       "and no load case",
                                       0),
            0u)
      << singleRows[2].back();

  // --soil gives every pile of a table its profile.
  Write("soil.csv", "top,name,N,su\n0,soft clay,4,\n5,stiff clay,20,120\n");
  const Ran every = Run(
      {"--batch", "-", "--soil", "soil.csv"},
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
      "epsUd\n60,1000,1000,5000,50,8,5,1\n60,1000,900,5000,50,8,5,1\n");
  ASSERT_EQ(every.status, 0) << every.err;
  const auto everyRows = SplitCsv(every.out, ',');
  ASSERT_EQ(everyRows.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_NEAR(std::stod(everyRows[i][8 + 6]), hand.Pa, kClose * hand.Pa);
  }
}

TEST_F(SoilCalcTest, SavedSoilRunsAgainAndSoilGivenReplacesTheFiles) {
  Write("soil.csv", "top,name,N,su\n0,soft clay,4,\n5,stiff clay,20,120\n");
  const Ran given = Run(kPile + Args{"--soil", "soil.csv", "--water-table",
                                     "2", "--json", "--save", "pile.korven"});
  ASSERT_EQ(given.status, 0) << given.err;
  const Ran opened = Run({"--input", "pile.korven", "--json"});
  ASSERT_EQ(opened.status, 0) << opened.err;
  const Json a = Json::parse(given.out);
  const Json b = Json::parse(opened.out);
  EXPECT_EQ(a["results"], b["results"]);
  EXPECT_EQ(a["soil"], b["soil"]);
  EXPECT_EQ(b["soil"]["waterTable"], 2);

  // --soil replaces the file's layers, --water-table its water table.
  Write("uniform.csv", "top,N\n0,10\n");
  const Json replaced = Json::parse(
      Run({"--input", "pile.korven", "--soil", "uniform.csv", "--json"}).out);
  EXPECT_EQ(replaced["soil"]["layers"].size(), 1u);
  EXPECT_EQ(replaced["soil"]["waterTable"], 2);
  const Json water = Json::parse(
      Run({"--input", "pile.korven", "--water-table", "4", "--json"}).out);
  EXPECT_EQ(water["soil"]["layers"], b["soil"]["layers"]);
  EXPECT_EQ(water["soil"]["waterTable"], 4);
}

// Each setting of the lateral analysis is an option, listed in the help
// with what it takes; one the run would refuse is refused by its option's
// name, before anything is computed.
TEST_F(SoilCalcTest, LateralOptionsAreListedAndRefusedByTheirNames) {
  const Ran help = Run({"--help"});
  ASSERT_EQ(help.status, 0);
  for (const korven::LateralField& f : korven::kLateralFields) {
    EXPECT_NE(help.out.find(std::string("--") + f.option + " "),
              std::string::npos)
        << f.option;
  }
  EXPECT_NE(help.out.find("--pile-stiffness gross|cracked|FACTOR"),
            std::string::npos);
  const struct {
    Args args;
    std::string err;
  } kRefused[] = {
      {{"--pile-stiffness", "soft"},
       "--pile-stiffness: \"soft\" is not one of gross or cracked, nor a "
       "factor between 0.05 and 1 (a factor on the gross section's "
       "stiffness)"},
      {{"--head", "pinned"},
       "--head: \"pinned\" is not one of free or fixed"},
      {{"--Ec", "3000"},
       "--Ec: \"3000\" is outside the allowed range: it must lie between "
       "5000 and 60000 MPa"},
      {{"--stick-up", "1.5", "--decimal-separator", ","},
       "--stick-up: \"1.5\" is not a number"},
      {{"--head", "fixed", "--head-rotation-stiffness", "1000"},
       "--head-rotation-stiffness: a rotational spring is given for a head "
       "that is fixed; give one or the other"},
  };
  for (const auto& c : kRefused) {
    const Ran r = Run(kPile + c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, "korven-calc: " + c.err +
                         "\nTry 'korven-calc --help' for more information.\n");
    EXPECT_EQ(r.out, "");
  }
}

// The settings given as options go to the design file by their names,
// numbers with a point; opened again, an option given replaces the file's
// setting and the others stand.
TEST_F(SoilCalcTest, LateralSettingsAreSavedAndOpened) {
  const Ran saved = Run(
      kPile + Args{"--decimal-separator", ",", "--lateral-method", "envelope",
                   "--head", "fixed", "--stick-up", "1,5", "--pile-stiffness",
                   "0,35", "--save", "p.korven"});
  ASSERT_NE(saved.status, 2) << saved.err;
  const korven::DesignFileResult file =
      korven::ReadDesignFile(Slurp(dir_ / "p.korven"));
  ASSERT_TRUE(file.ok) << file.error;
  const std::array<std::string, korven::kLateralFields.size()> stored = {
      "envelope", "fixed", "", "1.5", "0.35", ""};
  EXPECT_EQ(file.file.lateral.texts, stored);
  const korven::LateralReading reading =
      korven::ReadLateralSettings(file.file.lateral, '.');
  ASSERT_EQ(reading.refusal, "");
  EXPECT_EQ(reading.settings.method, korven::LateralMethod::Envelope);
  EXPECT_EQ(reading.settings.head, korven::pile::HeadFixity::Fixed);
  EXPECT_EQ(reading.settings.stickUp, 1.5);
  EXPECT_EQ(reading.settings.stiffnessFactor, 0.35);

  const Ran again = Run({"--input", "p.korven", "--head", "free",
                         "--head-rotation-stiffness", "5000", "--save",
                         "q.korven"});
  ASSERT_NE(again.status, 2) << again.err;
  const korven::DesignFileResult q =
      korven::ReadDesignFile(Slurp(dir_ / "q.korven"));
  ASSERT_TRUE(q.ok) << q.error;
  const std::array<std::string, korven::kLateralFields.size()> replaced = {
      "envelope", "free", "5000", "1.5", "0.35", ""};
  EXPECT_EQ(q.file.lateral.texts, replaced);

  // A file whose setting the run would refuse: refused naming its member.
  std::string bytes = Slurp(dir_ / "p.korven");
  bytes.replace(bytes.find("\"0.35\""), 6, "\"soft\"");
  Write("bad.korven", bytes);
  const Ran bad = Run({"--input", "bad.korven"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "korven-calc: bad.korven: lateral.pileStiffness \"soft\" is not a "
            "number written with a decimal point nor one of gross or cracked\n");
  // A choice the file holds as typed, refused by the run's reading, by the
  // file's member; a setting given that does not go with the file's, by
  // its option.
  bytes = Slurp(dir_ / "p.korven");
  bytes.replace(bytes.find("\"fixed\""), 7, "\"pinned\"");
  Write("pinned.korven", bytes);
  const Ran pinned = Run({"--input", "pinned.korven"});
  EXPECT_EQ(pinned.status, 2);
  EXPECT_EQ(pinned.err, "korven-calc: pinned.korven: lateral.head: \"pinned\" is "
                        "not one of free or fixed\n");
  const Ran spring =
      Run({"--input", "p.korven", "--head-rotation-stiffness", "100"});
  EXPECT_EQ(spring.status, 2);
  EXPECT_EQ(spring.err,
            "korven-calc: --head-rotation-stiffness: a rotational spring is "
            "given for a head that is fixed; give one or the other\n"
            "Try 'korven-calc --help' for more information.\n");
}

// A table's settings: a column each, by name, a row's refusal naming its
// column and line; the options apply to every row, never with columns;
// either adds the analysis's columns after the others; a pile's rows hold
// one set; the soil's columns take the springs of each layer.
TEST_F(SoilCalcTest, LateralColumnsOfATable) {
  const std::string header =
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,"
      "cover,epsUd";
  const std::string pile = "60,1000,1000,5000,50,8,5,1";
  const std::string analysis =
      "headDeflection_mm,headRotation_rad,maxMoment_kNm,maxMomentDepth_m";
  Write("plain.csv", header + "\n" + pile + "\n");
  const Ran plain = Run({"--batch", "plain.csv"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.find("headDeflection_mm"), std::string::npos);
  const Ran options = Run({"--batch", "plain.csv", "--stick-up", "1"});
  EXPECT_NE(options.status, 2) << options.err;
  const std::string firstLine = options.out.substr(0, options.out.find('\n'));
  EXPECT_TRUE(firstLine.ends_with(",error," + analysis)) << firstLine;

  Write("settings.csv", header + ",stickUp,head,name\n" + pile +
                            ",1,fixed,a\n" + pile + ",-1,,b\n" + pile +
                            ",,pinned,c\n");
  const Ran rows = Run({"--batch", "settings.csv", "--jobs", "1"});
  EXPECT_EQ(rows.status, 1);
  const auto records = SplitCsv(rows.out, ',');
  ASSERT_EQ(records.size(), 4u) << rows.out;
  EXPECT_EQ(records[0].back(), "maxMomentDepth_m");
  const std::size_t error = records[0].size() - 5;
  EXPECT_EQ(records[0][error], "error");
  EXPECT_EQ(records[1][error], "");
  EXPECT_EQ(records[2][error],
            "line 3: stickUp: \"-1\" is outside the allowed range: it must "
            "lie between 0 and 50 m");
  EXPECT_EQ(records[3][error],
            "line 4: head: \"pinned\" is not one of free or fixed");
  const Ran both = Run({"--batch", "settings.csv", "--head", "fixed"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("give the settings one way"), std::string::npos)
      << both.err;
  const Ran grouped = Run({"--batch", "settings.csv", "--group-by", "barCount"});
  EXPECT_EQ(grouped.status, 1);
  const auto piles = SplitCsv(grouped.out, ',');
  ASSERT_EQ(piles.size(), 2u) << grouped.out;
  EXPECT_EQ(piles[1][piles[0].size() - 5],
            "line 3: head \"\" differs from \"fixed\" of the pile's first row, "
            "line 2; a pile is analysed with one set of settings");

  Write("springs.csv", header + ",soil.top,soil.N,soil.py,soil.k\n" + pile +
                           ",0,10,linear,20000\n" + pile +
                           ",0,10,linear,\n" + pile + ",0,10,stiff,\n");
  const Ran springs = Run({"--batch", "springs.csv", "--jobs", "1"});
  const auto soil = SplitCsv(springs.out, ',');
  ASSERT_EQ(soil.size(), 4u) << springs.out;
  EXPECT_EQ(soil[1].back(), "");
  EXPECT_NE(soil[2].back().find("line 3: "), std::string::npos);
  EXPECT_NE(soil[2].back().find("a linear layer needs its modulus"),
            std::string::npos)
      << soil[2].back();
  EXPECT_NE(soil[3].back().find("\"stiff\" is not a family of p-y curves"),
            std::string::npos)
      << soil[3].back();
}

}  // namespace
