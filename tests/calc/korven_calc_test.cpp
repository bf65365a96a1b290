// korven-calc end to end: the executable is run with arguments and a
// standard input, and its output, error output, exit status and files are
// checked. Results are compared with a design run of the library itself.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/design_records.h"
#include "analysis/design_run.h"
#include "support/recording_host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using korven::kResultFields;
using korven::testing::RecordingHost;

constexpr const char* kVerifyDelta = "Verify Delta by another methods (Beta*Dp>2)";
constexpr const char* kFileWritten =
    "The file KORVEN.TXT was wrote in the program folder";

// The worked example: D 60, L 1000, P 1000, M 5000, H 50, Sb 8, d' 5,
// eps_ud 1.
const std::vector<std::string> kWorkedExample = {
    "--pileDiameter", "60", "--pileDepth", "1000", "--axialLoad", "1000",
    "--moment", "5000", "--horizontalLoad", "50", "--barCount", "8",
    "--cover", "5", "--epsUd", "1"};

std::vector<std::string> operator+(std::vector<std::string> a,
                                   const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Records of a CSV text, split independently of the program's reader.
std::vector<std::vector<std::string>> SplitCsv(const std::string& text,
                                               char delimiter) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        row.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter) {
      row.emplace_back();
    } else if (c == '\n') {
      rows.push_back(row);
      row.assign(1, std::string());
    } else {
      row.back() += c;
    }
  }
  return rows;
}

// The same case through the library, as the window runs it.
struct LibraryRun {
  korven::RunOutcome outcome;
  std::map<std::string, std::string> display;  // by result name
};
LibraryRun RunInLibrary(char sep, const std::string& D, const std::string& L,
                        const std::string& P, const std::string& M,
                        const std::string& H, const std::string& Sb,
                        const std::string& cover, const std::string& epsUd) {
  RecordingHost host(sep);
  host.Type(D, L, P, M, H, Sb, cover, epsUd);
  LibraryRun run;
  run.outcome = korven::DesignRun(host);
  for (const auto& f : kResultFields) run.display[f.name] = host[f.field];
  return run;
}

// A number written by korven-calc, read back exactly.
double ReadBack(std::string text, char sep) {
  for (char& c : text) {
    if (c == sep) c = '.';
  }
  double v = 0.0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(res.ec == std::errc() && res.ptr == text.data() + text.size())
      << "not a number: " << text;
  return v;
}

struct Result {
  int status = -1;  // exit status; -1 when ended by a signal
  std::string out;
  std::string err;
};

class KorvenCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("korven_calc_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs korven-calc in dir_/work with `input` on its standard input and
  // its standard output in Result::out, or sent to `outPath` (not read).
  Result Run(const std::vector<std::string>& args,
             const std::string& input = "", fs::path outPath = {}) {
    const fs::path in = dir_ / "stdin";
    const fs::path out = outPath.empty() ? dir_ / "stdout" : outPath;
    const fs::path err = dir_ / "stderr";
    const fs::path work = dir_ / "work";
    WriteFile(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    std::vector<char*> argv{const_cast<char*>(KORVEN_CALC)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    const int spawned =
        posix_spawn(&pid, KORVEN_CALC, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << KORVEN_CALC << ": " << std::strerror(spawned);
      return r;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (outPath.empty()) r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  fs::path dir_;
};

TEST_F(KorvenCalcTest, OneCaseListsTheResultsAsTheWindowShowsThem) {
  const Result r = Run(kWorkedExample);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Ash   =  18.85 m²\n"
            "Ap    =   0.28 m²\n"
            "csh   =    150 kPa\n"
            "cp    =    225 kPa\n"
            "Psh   =   1274 kN\n"
            "Pp    =    459 kN\n"
            "Pa    =    866 kN\n"
            "As    =   5.65 cm²\n"
            "Asm   =   5.65 cm²\n"
            "δ     =   0.41 mm\n"
            "Asw/s = 0.1198 cm²/cm\n"
            "Mm    =   9500 kN.cm\n"
            "Verify Delta by another methods (Beta*Dp>2)\n");
  EXPECT_TRUE(fs::is_empty(dir_ / "work")) << "no drawing file unless asked for";
}

TEST_F(KorvenCalcTest, OneCaseAsJsonMatchesTheLibraryDigitForDigit) {
  const struct {
    const char* name;
    char sep;
    const char* D;  // as typed
    const char* shaftAreaShown;
  } cases[] = {
      {"point", '.', "60", "18.85"},
      {"comma", ',', "60,0", "18,85"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = kWorkedExample;
    args[1] = c.D;
    const Result r =
        Run(args + std::vector<std::string>{"--json", "--decimal-separator",
                                            std::string(1, c.sep)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Json j = Json::parse(r.out);
    const LibraryRun lib =
        RunInLibrary(c.sep, c.D, "1000", "1000", "5000", "50", "8", "5", "1");
    ASSERT_TRUE(lib.outcome.completed);

    EXPECT_EQ(j["inputs"]["pileDiameter"], c.D);
    EXPECT_EQ(j["inputs"]["capSide"], "");
    for (const auto& f : kResultFields) {
      EXPECT_EQ(j["results"][f.name].get<double>(), lib.outcome.results.*f.value)
          << f.name;
      EXPECT_EQ(j["display"][f.name], lib.display.at(f.name)) << f.name;
    }
    EXPECT_EQ(j["display"]["shaftArea"], c.shaftAreaShown);
    EXPECT_EQ(j["display"]["stirrupArea"], c.sep == ',' ? "0,1198" : "0.1198");
    EXPECT_EQ(j["display"]["designMoment"], "9500");
    EXPECT_EQ(j["case"], "C");
    EXPECT_EQ(j["messages"], Json::array({kVerifyDelta}));
    EXPECT_TRUE(j["error"].is_null());
  }
}

TEST_F(KorvenCalcTest, ACaseThatCannotBeComputedGivesTheRunsMessage) {
  std::vector<std::string> args = kWorkedExample;
  args[1] = "6o";
  // The run names the input as the command line does.
  const std::string message = "--pileDiameter: \"6o\" is not a number";

  const Result text = Run(args);
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, "korven-calc: " + message + "\n");

  const Result json = Run(args + std::vector<std::string>{"--json"});
  EXPECT_EQ(json.status, 1);
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["error"], message);
  EXPECT_EQ(j["case"], "");
  EXPECT_TRUE(j["results"].is_null());
  EXPECT_TRUE(j["display"].is_null());
  EXPECT_EQ(j["messages"], Json::array());
}

TEST_F(KorvenCalcTest, BatchGivesBadRowsTheirErrorAndComputesTheOthers) {
  // Columns in another order, CR LF and LF line ends, a blank line, a
  // quoted text with the delimiter, quotes and a line break.
  const fs::path table = dir_ / "cases.csv";
  WriteFile(table,
            "barCount,cover,epsUd,pileDiameter,pileDepth,axialLoad,moment,"
            "horizontalLoad,capSide\r\n"
            "8,5,1,60,1000,1000,5000,50,\"1,20 \"\"x\"\"\nm\"\r\n"
            "\n"
            "abc,5,1,60,1000,1000,5000,50,\n"
            "8,5,1,60,1000,1000,5000\n"
            "8,5,1,60,1000,-1500,1000,10,\n"
            "8,5,1,60,1000,1000,60000,1000,\n"
            "8,5,1,60,1000,1000,5000,50,\"open\n");
  const Result r = Run({"--batch", table.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korven-calc: " + table.string() +
                       ": 3 of 6 cases could not be computed; see their error "
                       "column\n");

  const auto rows = SplitCsv(r.out, ',');
  ASSERT_EQ(rows.size(), 7u);
  const std::vector<std::string> header = rows[0];
  ASSERT_EQ(header.size(), 27u);
  EXPECT_EQ(header[0], "pileDiameter");
  EXPECT_EQ(header[11], "capPenetration");
  EXPECT_EQ(header[12], "shaftArea");
  EXPECT_EQ(header[23], "designMoment");
  EXPECT_EQ(std::vector<std::string>(header.begin() + 24, header.end()),
            (std::vector<std::string>{"case", "messages", "error"}));
  auto column = [&](const std::vector<std::string>& row, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) return row.at(i);
    }
    ADD_FAILURE() << "no column " << name;
    return std::string();
  };

  const struct {
    std::size_t row;
    const char* P;
    const char* M;
    const char* H;
    const char* caseTag;
    std::string messages;
  } good[] = {
      {1, "1000", "5000", "50", "C", kVerifyDelta},
      {4, "-1500", "1000", "10", "E", kVerifyDelta},
      {5, "1000", "60000", "1000", "C",
       std::string(kVerifyDelta) +
           " | Reinforcement ratio for longitudinal reinforcement > 0.04 , "
           "start again | Horizontal force Hd > VRdmax, start again"},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.row);
    const auto& row = rows[g.row];
    ASSERT_EQ(row.size(), header.size());
    const LibraryRun lib = RunInLibrary('.', "60", "1000", g.P, g.M, g.H, "8", "5", "1");
    for (const auto& f : kResultFields) {
      EXPECT_EQ(ReadBack(column(row, f.name), '.'), lib.outcome.results.*f.value)
          << f.name;
    }
    EXPECT_EQ(column(row, "case"), g.caseTag);
    EXPECT_EQ(column(row, "messages"), g.messages);
    EXPECT_EQ(column(row, "error"), "");
  }
  EXPECT_EQ(column(rows[1], "capSide"), "1,20 \"x\"\nm");
  EXPECT_EQ(column(rows[1], "shaftArea"), "18.849558");
  EXPECT_EQ(column(rows[1], "designMoment"), "9500");

  const struct {
    std::size_t row;
    const char* error;
  } bad[] = {
      {2, "line 5: barCount: \"abc\" is not a number"},
      {3, "line 6: 7 fields where the header has 9"},
      {6, "line 9: a quoted field is not closed before the end of the input"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.row);
    const auto& row = rows[b.row];
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(column(row, "error"), b.error);
    EXPECT_EQ(column(row, "case"), "");
    EXPECT_EQ(column(row, "messages"), "");
    for (const auto& f : kResultFields) EXPECT_EQ(column(row, f.name), "") << f.name;
  }
  EXPECT_EQ(column(rows[2], "barCount"), "abc");
}

TEST_F(KorvenCalcTest, EveryRowOfABatchReportsOnlyItsOwnMessages) {
  // Three messages, one, a run that fails (its error is no message), three
  // and one again: no message is left over from a row before.
  const fs::path table = dir_ / "messages.csv";
  const std::string three = "8,5,1,60,1000,1000,60000,1000\n";
  const std::string one = "8,5,1,60,1000,1000,5000,50\n";
  WriteFile(table,
            "barCount,cover,epsUd,pileDiameter,pileDepth,axialLoad,moment,"
            "horizontalLoad\n" +
                three + one + "abc,5,1,60,1000,1000,5000,50\n" + three + one);
  const Result r = Run({"--batch", table.string(), "--json"});
  EXPECT_EQ(r.status, 1);
  const Json threeMessages = Json::array(
      {kVerifyDelta,
       "Reinforcement ratio for longitudinal reinforcement > 0.04 , start again",
       "Horizontal force Hd > VRdmax, start again"});
  const Json expected[] = {threeMessages, Json::array({kVerifyDelta}),
                           Json::array(), threeMessages,
                           Json::array({kVerifyDelta})};
  std::istringstream lines(r.out);
  std::string line;
  for (const Json& messages : expected) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(Json::parse(line)["messages"], messages) << line;
  }
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(KorvenCalcTest, CommaSeparatorBatchUsesSemicolonsBetweenFields) {
  const std::string table =
      "pileDiameter;pileDepth;axialLoad;moment;horizontalLoad;barCount;cover;"
      "epsUd;capDepth\n"
      "60,0;1000;1000;5000;50;8;5;1;\"80;90\"\n"
      "60;1000;3000;1000,5;10;8;5;1;\n";
  const struct {
    const char* P;
    const char* M;
    const char* H;
    const char* caseTag;
  } expected[] = {{"1000", "5000", "50", "C"}, {"3000", "1000,5", "10", "A"}};

  const Result csv = Run({"--batch", "-", "--decimal-separator", ","}, table);
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.err, "");
  const auto rows = SplitCsv(csv.out, ';');
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 27u);
  EXPECT_EQ(rows[1][0], "60,0");
  EXPECT_EQ(rows[1][9], "80;90");
  EXPECT_EQ(rows[1][12], "18,849558");

  const Result json =
      Run({"--batch", "-", "--decimal-separator", ",", "--json"}, table);
  EXPECT_EQ(json.status, 0);
  std::vector<Json> objects;
  std::istringstream lines(json.out);
  for (std::string line; std::getline(lines, line);) objects.push_back(Json::parse(line));
  ASSERT_EQ(objects.size(), 2u);

  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& e = expected[i];
    const LibraryRun lib = RunInLibrary(',', rows[i + 1][0], "1000", e.P, e.M,
                                        e.H, "8", "5", "1");
    ASSERT_TRUE(lib.outcome.completed);
    for (std::size_t k = 0; k < kResultFields.size(); ++k) {
      const auto& f = kResultFields[k];
      EXPECT_EQ(ReadBack(rows[i + 1][12 + k], ','), lib.outcome.results.*f.value)
          << f.name;
      EXPECT_EQ(objects[i]["results"][f.name].get<double>(),
                lib.outcome.results.*f.value) << f.name;
      EXPECT_EQ(objects[i]["display"][f.name], lib.display.at(f.name)) << f.name;
    }
    EXPECT_EQ(rows[i + 1][24], e.caseTag);
    EXPECT_EQ(objects[i]["case"], e.caseTag);
  }
  EXPECT_EQ(objects[1]["display"]["designMoment"], "1900") << "1000,5 reads as 1000";
}

// A table of `count` cases that differ row by row, several chunks of work
// long: good rows, rows that cannot be read or computed, blank lines, quoted
// fields, CR LF, and a quoted field left open at the end.
std::string MixedTable(char sep, int count) {
  const char d = sep == ',' ? ';' : ',';
  const std::string s(1, sep);
  std::string t = "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
                  "barCount,cover,epsUd,capSide\n";
  for (char& c : t) {
    if (c == ',') c = d;
  }
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> f = {
        std::to_string(40 + i % 80), std::to_string(500 + 13 * i),
        std::to_string(37 * i - 900) + s + std::to_string(i % 10),
        std::to_string(i * 997 % 20000 - 10000), std::to_string(i % 50 * 7),
        std::to_string(2 + i % 30), "5" + s + std::to_string(i % 4),
        "1" + s + "5", i % 5 == 0 ? "\"1" + s + "2" + d + " \"\"x\"\"\nm\"" : ""};
    if (i % 7 == 3) f[5] = "abc";
    if (i % 13 == 4) f.resize(6);
    for (std::size_t k = 0; k < f.size(); ++k) t += (k > 0 ? std::string(1, d) : "") + f[k];
    t += i % 3 == 0 ? "\r\n" : "\n";
    if (i % 11 == 0) t += "\n";
  }
  return t + "60" + d + "\"open\n";
}

TEST_F(KorvenCalcTest, SeveralJobsWriteTheSameBytesAsOneJob) {
  constexpr int kRows = 300;
  for (const char* sep : {".", ","}) {
    const std::string table = MixedTable(sep[0], kRows);
    for (const bool json : {false, true}) {
      SCOPED_TRACE(std::string(sep) + (json ? " json" : " csv"));
      std::vector<std::string> args = {"--batch", "-", "--decimal-separator", sep};
      if (json) args.push_back("--json");
      const Result one = Run(args + std::vector<std::string>{"--jobs", "1"}, table);
      EXPECT_EQ(one.status, 1);
      EXPECT_NE(one.err.find(" of " + std::to_string(kRows + 1) + " cases"),
                std::string::npos) << one.err;
      for (const char* jobs : {"2", "3"}) {
        SCOPED_TRACE(jobs);
        const Result r = Run(args + std::vector<std::string>{"--jobs", jobs}, table);
        EXPECT_EQ(r.status, one.status);
        EXPECT_EQ(r.err, one.err);
        EXPECT_TRUE(r.out == one.out) << "the outputs differ";
      }
    }
  }
}

TEST_F(KorvenCalcTest, AWriteErrorStopsTheTable) {
  const std::string table = MixedTable('.', 1000);  // more output than a buffer
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    const Result r = Run({"--batch", "-", "--jobs", jobs}, table, "/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write the results: "), std::string::npos) << r.err;
  }
}

TEST_F(KorvenCalcTest, DrawingFileIsWrittenOnlyWhenAskedFor) {
  const fs::path file = dir_ / "KORVEN.TXT";
  const Result r = Run(kWorkedExample + std::vector<std::string>{
                           "--capSide", "120", "--capDepth", "80",
                           "--earthLevel", "20", "--capPenetration", "10",
                           "--drawing-file", file.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(file), "60\r\n1000\r\n80\r\n120\r\n20\r\n10\r\n");
  // The closing message names the file written, not the window's folder.
  EXPECT_TRUE(r.out.ends_with(std::string(kVerifyDelta) + "\n" +
                              "The drawing file was written to " +
                              file.string() + "\n"))
      << r.out;

  // A file that cannot be written: the results stand, the message says why.
  const Result failed = Run(kWorkedExample + std::vector<std::string>{
                                "--drawing-file", (dir_ / "none" / "K.TXT").string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("Mm    =   9500 kN.cm\n"), std::string::npos);
  EXPECT_NE(failed.out.find("could not be written"), std::string::npos) << failed.out;
  EXPECT_EQ(failed.out.find(kFileWritten), std::string::npos);
}

TEST_F(KorvenCalcTest, UsageErrorsExitWithStatusTwo) {
  const fs::path table = dir_ / "cases.csv";
  WriteFile(table, "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
                   "barCount,cover,epsUd\n60,1000,1000,5000,50,8,5,1\n");
  const fs::path misnamed = dir_ / "misnamed.csv";
  WriteFile(misnamed, "pileDiam,pileDepth\n60,1000\n");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--pileDiametre", "60"}, "--pileDiametre"},
      {{"--pileDepth", "1000", "--pileDiameter"}, "--pileDiameter"},
      {{"--batch", table.string(), "--axialLoad", "10"},
       "cannot be combined with --axialLoad"},
      {{"--batch", table.string(), "--drawing-file", "K.TXT"}, "--drawing-file"},
      {kWorkedExample + std::vector<std::string>{"--decimal-separator", ";"},
       "--decimal-separator: must be . or ,"},
      {{}, "nothing to compute"},
      {{"--batch", (dir_ / "missing.csv").string()}, "cannot open"},
      {{"--batch", misnamed.string()}, "unknown column \"pileDiam\""},
      {{"--batch", table.string(), "--jobs", "0"}, "--jobs: must be a whole number"},
      {{"--batch", table.string(), "--jobs", "1.5"}, "--jobs: must be a whole number"},
      {kWorkedExample + std::vector<std::string>{"--jobs", "2"},
       "cannot be combined with a single case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("korven-calc: ")) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(KorvenCalcTest, HelpAndVersion) {
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("korven-calc ") + KORVEN_VERSION + "\n");

  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"--pileDiameter", "--batch", "--json",
                           "--decimal-separator", "--drawing-file", "--jobs",
                           "semicolons"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
