// korven-calc end to end: the executable is run with arguments and a
// standard input, and its output, error output, exit status and files are
// checked. Results are compared with a design run of the library itself.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "report/report.h"
#include "support/sanitizer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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

constexpr const char* kVerifyDelta = "Verify the deflection Delta by another method (Beta*Dp > 2)";
constexpr const char* kFileWritten =
    "The file KORVEN.TXT was written to the current folder";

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

  // Runs korven-calc in dir_/work with `input` on its standard input (the
  // file dir_/stdin) and its standard output in Result::out, or sent to
  // `outPath` (not read), opened with `outFlags` (O_TRUNC or O_APPEND).
  Result Run(const std::vector<std::string>& args,
             const std::string& input = "", fs::path outPath = {},
             int outFlags = O_TRUNC) {
    const fs::path in = dir_ / "stdin";
    const fs::path out = outPath.empty() ? dir_ / "stdout" : outPath;
    const fs::path err = dir_ / "stderr";
    const fs::path work = dir_ / "work";
    WriteFile(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                     O_WRONLY | O_CREAT | outFlags, 0644);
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

  // How a run of korven-calc started by Launch ended, with its peak
  // resident memory.
  struct Ended {
    int status = -1;  // exit status; -1 when ended by a signal
    int signal = 0;
    long maxRssKb = 0;
  };

  // Starts korven-calc with `in` and `out` as its standard input and
  // output (closed when `out` is -1), its error output to dir_/stderr
  // and, when given, a limit on its address space.
  pid_t Launch(const std::vector<std::string>& args, int in, int out,
               rlim_t addressSpace = RLIM_INFINITY,
               rlim_t fileSize = RLIM_INFINITY) {
    const std::string err = (dir_ / "stderr").string();
    std::vector<char*> argv{const_cast<char*>(KORVEN_CALC)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (e < 0 || ::dup2(in, 0) < 0 ||
          (out < 0 ? ::close(1) : ::dup2(out, 1)) < 0 || ::dup2(e, 2) < 0) {
        ::_exit(126);
      }
      const rlimit limit{addressSpace, addressSpace};
      if (addressSpace != RLIM_INFINITY && ::setrlimit(RLIMIT_AS, &limit) != 0) {
        ::_exit(126);
      }
      const rlimit size{fileSize, fileSize};
      if (fileSize != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &size) != 0) {
        ::_exit(126);
      }
      ::execv(KORVEN_CALC, argv.data());
      ::_exit(127);
    }
    EXPECT_GT(pid, 0) << "cannot start " << KORVEN_CALC;
    return pid;
  }

  static Ended Wait(pid_t pid) {
    Ended e;
    int wstatus = 0;
    rusage usage{};
    if (pid <= 0 || ::wait4(pid, &wstatus, 0, &usage) != pid) return e;
    if (WIFEXITED(wstatus)) e.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) e.signal = WTERMSIG(wstatus);
    e.maxRssKb = usage.ru_maxrss;
    return e;
  }

  // What a run fed through a pipe wrote: its ending, the first 64 KiB and
  // the line count of its standard output, its error output.
  struct Streamed {
    Ended ended;
    std::string outStart;
    long outLines = 0;
    std::string err;
  };

  // Runs korven-calc with a pipe on its standard input, written by
  // `write` (until it returns or the program stops reading), and a pipe on
  // its standard output, counted as it comes. `nonBlocking` sets the read
  // end of the input pipe non-blocking.
  Streamed RunStreamed(const std::vector<std::string>& args,
                       const std::function<void(int)>& write,
                       bool nonBlocking = false) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return {};
    }
    if (nonBlocking) ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK);
    const pid_t pid = Launch(args, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    Streamed r;
    std::thread writer([&] {
      // A program that stops reading makes the writes fail, not kill us.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      write(in[1]);
      ::close(in[1]);
    });
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
      r.outLines += std::count(buffer, buffer + n, '\n');
      if (r.outStart.size() < sizeof buffer) {
        r.outStart.append(buffer, std::min<std::size_t>(
                                      static_cast<std::size_t>(n),
                                      sizeof buffer - r.outStart.size()));
      }
    }
    ::close(out[0]);
    r.ended = Wait(pid);
    writer.join();
    r.err = ReadFile(dir_ / "stderr");
    return r;
  }

  fs::path dir_;
};

// Writes `text` to `fd`; false once the reader has gone.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A writer of `start`, then `repeated` over and over: `bytes` of it, or
// for as long as the reader reads when `bytes` is 0.
std::function<void(int)> Stream(std::string start, std::string repeated,
                                std::size_t bytes = 0) {
  return [=](int fd) {
    if (!WriteAll(fd, start)) return;
    for (std::size_t sent = 0; bytes == 0 || sent < bytes; sent += repeated.size()) {
      if (!WriteAll(fd, repeated)) return;
    }
  };
}

constexpr const char* kHeader =
    "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
    "epsUd\n";
constexpr const char* kGoodRow = "60,1000,1000,5000,50,8,5,1\n";
// The memory korven-calc may take for a table, whatever the table.
constexpr long kMaxTableMemoryKb = 50 * 1024;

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
            "Verify the deflection Delta by another method (Beta*Dp > 2)\n");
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
    // The section as provided: As,min governs, so the load lies inside.
    EXPECT_EQ(j["xi"].get<double>(), lib.outcome.record.section().ratio.xi);
    EXPECT_GT(j["utilisation"].get<double>(), 0.5);
    EXPECT_LT(j["utilisation"].get<double>(), 1.0);
    // The pile's minimum of Table 9.6N, 14.14 cm², asks for 16 mm bars.
    EXPECT_EQ(j["bars"], c.sep == ','
                             ? "8 Ø 16 mm = 16,08 cm² ≥ 14,14 cm² (the pile's "
                               "minimum; As = 5,65 cm²)"
                             : "8 Ø 16 mm = 16.08 cm² ≥ 14.14 cm² (the pile's "
                               "minimum; As = 5.65 cm²)");
    EXPECT_EQ(j["messages"], Json::array({kVerifyDelta}));
    EXPECT_TRUE(j["error"].is_null());
    EXPECT_TRUE(j["fileError"].is_null());
    EXPECT_FALSE(j.contains("extra"));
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

// The design rules as korven-calc applies them: a head moment against H is
// designed for, a design whose check fails is refused, a neglected moment
// above its utilisation of 1 is said.
TEST_F(KorvenCalcTest, EveryDesignItShowsCarriesItsLoad) {
  const auto pile = [](const char* P, const char* M, const char* H,
                       const char* Sb, const char* cover) {
    std::vector<std::string> args = kWorkedExample;
    args[5] = P;
    args[7] = M;
    args[9] = H;
    args[11] = Sb;
    args[13] = cover;
    return args + std::vector<std::string>{"--json"};
  };
  const Result against = Run(pile("1000", "-20000", "40", "8", "5"));
  ASSERT_EQ(against.status, 0) << against.err;
  const Json a = Json::parse(against.out);
  EXPECT_EQ(a["display"]["designMoment"], "-20000");
  EXPECT_EQ(a["display"]["steelArea"], "34.08");

  const Result tension = Run(pile("-1000", "0", "0", "1", "5"));
  EXPECT_EQ(tension.status, 1);
  const Json t = Json::parse(tension.out);
  EXPECT_TRUE(t["results"].is_null());
  EXPECT_EQ(t["error"].get<std::string>().rfind(
                "No reinforcement can carry this load with 1 bar: NSd = -1500.00 kN", 0),
            0u)
      << t["error"];

  const Result neglected = Run(pile("3000", "300", "1", "8", "5"));
  ASSERT_EQ(neglected.status, 0) << neglected.err;
  const Json n = Json::parse(neglected.out);
  ASSERT_EQ(n["messages"].size(), 2u);
  EXPECT_EQ(n["messages"][1].get<std::string>().rfind("Moment neglected: ", 0), 0u);
  EXPECT_GT(n["utilisation"].get<double>(), 1.0);
  EXPECT_LE(n["utilisation"].get<double>(), 1.02);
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
  // The table's own columns in its order, then the computed ones.
  const std::vector<std::string> header = rows[0];
  ASSERT_EQ(header.size(), 26u);
  EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 9),
            (std::vector<std::string>{"barCount", "cover", "epsUd",
                                      "pileDiameter", "pileDepth", "axialLoad",
                                      "moment", "horizontalLoad", "capSide"}));
  EXPECT_EQ(header[9], "shaftArea");
  EXPECT_EQ(header[20], "designMoment");
  EXPECT_EQ(std::vector<std::string>(header.begin() + 21, header.end()),
            (std::vector<std::string>{"utilisation", "bars", "case", "messages",
                                      "error"}));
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
           " | Longitudinal reinforcement ratio > 0.04, start again"
           " | Horizontal force Hd > VRdmax, start again"},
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
    EXPECT_EQ(ReadBack(column(row, "utilisation"), '.'),
              lib.outcome.record.check.utilisation);
    EXPECT_TRUE(column(row, "bars").starts_with("8 Ø ")) << column(row, "bars");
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
       "Longitudinal reinforcement ratio > 0.04, start again",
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
  ASSERT_EQ(rows[0].size(), 26u);
  EXPECT_EQ(rows[1][0], "60,0");
  EXPECT_EQ(rows[1][8], "80;90");
  EXPECT_EQ(rows[1][9], "18,849558");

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
      EXPECT_EQ(ReadBack(rows[i + 1][9 + k], ','), lib.outcome.results.*f.value)
          << f.name;
      EXPECT_EQ(objects[i]["results"][f.name].get<double>(),
                lib.outcome.results.*f.value) << f.name;
      EXPECT_EQ(objects[i]["display"][f.name], lib.display.at(f.name)) << f.name;
    }
    EXPECT_EQ(rows[i + 1][23], e.caseTag);
    EXPECT_TRUE(rows[i + 1][22].starts_with("8 Ø ")) << rows[i + 1][22];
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

TEST_F(KorvenCalcTest, AnOutputThatCannotBeWrittenHasStatusThree) {
  const std::string table = MixedTable('.', 1000);  // more output than a buffer
  const struct {
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {{"--version"}, ""},
      {{"--help"}, ""},
      {kWorkedExample, ""},
      {kWorkedExample + std::vector<std::string>{"--json"}, ""},
      {{"--batch", "-", "--jobs", "1"}, table},
      {{"--batch", "-", "--jobs", "2"}, table},
      {{"--batch", "-", "--jobs", "2", "--json"}, table},
      {kWorkedExample + std::vector<std::string>{"--report", "-"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Result r = Run(c.args, c.input, "/dev/full");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.starts_with("korven-calc: cannot write the ")) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one message: " << r.err;
  }
}

TEST_F(KorvenCalcTest, AClosedStandardOutputIsNoFileToReadFrom) {
  // With standard output closed the table opened would take its number;
  // it is the output that cannot be written, said before the table is
  // read.
  const fs::path table = dir_ / "big.csv";
  WriteFile(table, MixedTable('.', 1000));
  const int in = ::open(table.c_str(), O_RDONLY);
  const std::string results = "cannot write the results: Bad file descriptor";
  const std::string output = "cannot write the output: Bad file descriptor";
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--batch", table.string()}, results},
      {{"--batch", table.string(), "--jobs", "2", "--json"}, results},
      {{"--batch", "-"}, results},
      {kWorkedExample, output},
      {kWorkedExample + std::vector<std::string>{"--report", "-"}, output},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ::lseek(in, 0, SEEK_SET);
    const Ended e = Wait(Launch(c.args, in, -1));
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(ReadFile(dir_ / "stderr"), "korven-calc: " + c.says + "\n");
    EXPECT_EQ(::lseek(in, 0, SEEK_CUR), 0) << "the table was read";
  }
  ::close(in);
}

TEST_F(KorvenCalcTest, NoTwoOutputsOfACaseAreOneFile) {
  // Each would replace, or be mixed with, the other: refused before the
  // case is computed, naming both.
  const fs::path work = dir_ / "work";
  const fs::path out = work / "out.txt";
  fs::create_directory(work / "sub");
  WriteFile(work / "existing.html", "old");
  fs::create_symlink("existing.html", work / "link.html");
  fs::create_symlink("new.svg", work / "dangling.svg");  // not there yet
  const std::vector<std::string> before = {"dangling.svg", "existing.html",
                                           "link.html", "out.txt", "sub"};
  using Args = std::vector<std::string>;
  const struct {
    Args args;
    bool toOut;  // standard output goes to out.txt
    const char* says;
  } cases[] = {
      {{"--report", "r.html", "--diagram", "r.html"}, false,
       "--report and --diagram write the same file r.html"},
      {{"--report", "K.TXT", "--drawing-file", "K.TXT"}, false,
       "--drawing-file and --report write the same file K.TXT"},
      {{"--report", "sub/../r.html", "--diagram", "r.html"}, false,
       "--report and --diagram write the same file sub/../r.html"},
      {{"--report", "link.html", "--diagram", "existing.html"}, false,
       "--report and --diagram write the same file link.html"},
      {{"--diagram", "dangling.svg", "--report", "new.svg"}, false,
       "--report and --diagram write the same file new.svg"},
      {{"--report", "out.txt"}, true,
       "--report and standard output write the same file out.txt"},
      {{"--drawing-file", out.string(), "--json"}, true,
       "--drawing-file and --json write the same file "},
      {{"--report", "-", "--diagram", "out.txt"}, true,
       "--diagram and --report - write the same file out.txt"},
      {{"--report", "-", "--diagram", "-"}, false,
       "--report - and --diagram - both write to standard output"},
      {{"--diagram", "-", "--json"}, false,
       "--json and --diagram - both write to standard output"},
      {{"--drawing-file", "-"}, false,
       "--drawing-file: the drawing file is written to a file, not to "
       "standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    WriteFile(out, "old");
    const Result r = Run(kWorkedExample + c.args, "", c.toOut ? out : fs::path(),
                         O_APPEND);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("korven-calc: " + std::string(c.says))) << r.err;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(work)) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, before) << "a file was written";
    EXPECT_EQ(ReadFile(work / "existing.html"), "old");
    EXPECT_EQ(ReadFile(out), "old");
  }
}

TEST_F(KorvenCalcTest, ReportOrDiagramOnStandardOutput) {
  // "-" is standard output, where the report or the diagram takes the
  // place of the listing; ./- is a file of that name.
  const fs::path work = dir_ / "work";
  const Result report = Run(kWorkedExample + std::vector<std::string>{"--report", "-"});
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.err, "");
  EXPECT_TRUE(report.out.starts_with("<!DOCTYPE html>")) << report.out.substr(0, 80);
  EXPECT_TRUE(report.out.ends_with("</html>\n")) << "the listing follows the report";
  for (const char* text : {"9500", "8 Ø 16 mm = 16.08 cm²", "<svg"}) {
    EXPECT_NE(report.out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(report.out.find("Ash   ="), std::string::npos);

  const Result file = Run(kWorkedExample + std::vector<std::string>{"--diagram", "d.svg"});
  const Result diagram = Run(kWorkedExample + std::vector<std::string>{"--diagram", "-"});
  EXPECT_EQ(diagram.status, 0);
  EXPECT_EQ(diagram.err, "");
  EXPECT_EQ(diagram.out, ReadFile(work / "d.svg"));
  EXPECT_EQ(file.out.find("Ash   ="), 0u) << "a diagram in a file leaves the listing";
  fs::remove(work / "d.svg");
  EXPECT_TRUE(fs::is_empty(work)) << "a file named - was written";

  const Result named = Run(kWorkedExample + std::vector<std::string>{"--report", "./-"});
  EXPECT_EQ(named.status, 0);
  EXPECT_TRUE(ReadFile(work / "-").starts_with("<!DOCTYPE html>"));

  // A case that cannot be computed writes nothing there.
  std::vector<std::string> bad = kWorkedExample;
  bad[1] = "6o";
  const Result failed = Run(bad + std::vector<std::string>{"--report", "-"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("no report or diagram"), std::string::npos) << failed.err;
}

TEST_F(KorvenCalcTest, FileNamesInMessagesShowNoControlCharacters) {
  // A line break, an escape sequence, a bell, a C1 control as UTF-8 or as
  // a bare byte: each escaped, the name quoted. Ordinary names, other
  // letters and spaces included, as they are.
  const fs::path work = dir_ / "work";
  const std::string tabbed = "t\tx.csv";
  WriteFile(work / tabbed, std::string(kHeader) + "abc,1000,1000,5000,50,8,5,1\n");
  using Args = std::vector<std::string>;
  const struct {
    Args args;
    int status;
    std::string says;
  } cases[] = {
      {{"--batch", "a\x1b[31m\nb.csv"}, 2,
       "cannot open \"a\\x1b[31m\\nb.csv\": No such file or directory"},
      {{"--batch", tabbed}, 1,
       "\"t\\tx.csv\": 1 of 1 case could not be computed; see their error column"},
      {{"--batch", "pile ø 1.csv"}, 2,
       "cannot open pile ø 1.csv: No such file or directory"},
      {{"--batch", "\"q\\.csv"}, 2,
       "cannot open \"\\\"q\\\\.csv\": No such file or directory"},
      {kWorkedExample + Args{"--report", "none\a/r.html"}, 1,
       "cannot write \"none\\x07/r.html\": No such file or directory"},
      {kWorkedExample + Args{"--report", "r\xc2\x85.html", "--diagram", "r\xc2\x85.html"}, 2,
       "--report and --diagram write the same file \"r\\xc2\\x85.html\""},
      {kWorkedExample + Args{"--report", "r\x9b.html", "--diagram", "r\x9b.html"}, 2,
       "--report and --diagram write the same file \"r\\x9b.html\""},
      // Made by the run, which names the file as it is: its control
      // characters escaped on standard error and in the listing.
      {kWorkedExample + Args{"--drawing-file", "none/K\x1b[2J.TXT"}, 1,
       "The drawing file K\\x1b[2J.TXT could not be written"},
      {kWorkedExample + Args{"--drawing-file", "K\x1b[5m.TXT"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    if (c.says.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_TRUE(r.err.starts_with("korven-calc: " + c.says)) << r.err;
    }
    for (const std::string* text : {&r.out, &r.err}) {
      for (const unsigned char ch : *text) {
        EXPECT_TRUE(ch >= 0x20 ? ch != 0x7F && ch != 0x9B : ch == '\n')
            << "raw control character " << int(ch) << " in " << *text;
      }
      EXPECT_EQ(text->find("\xc2\x85"), std::string::npos) << *text;
    }
  }
  EXPECT_TRUE(fs::exists(work / "K\x1b[5m.TXT"));
  const Result written = Run(kWorkedExample + Args{"--drawing-file", "K\x1b[5m.TXT"});
  EXPECT_NE(written.out.find("K\\x1b[5m.TXT\n"), std::string::npos) << written.out;
}

TEST_F(KorvenCalcTest, ReportAndDiagramOfASingleCase) {
  const fs::path html = dir_ / "report.html";
  const fs::path svg = dir_ / "diagram.svg";
  const Result r = Run(kWorkedExample + std::vector<std::string>{
                           "--report", html.string(), "--diagram", svg.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string report = ReadFile(html);
  for (const char* text : {"5.65", "9500", "0.1198", "8 Ø 16 mm = 16.08 cm²", "<svg"}) {
    EXPECT_NE(report.find(text), std::string::npos) << text;
  }
  EXPECT_TRUE(ReadFile(svg).starts_with("<?xml")) << ReadFile(svg).substr(0, 80);
  if (std::system("xmllint --version >/dev/null 2>&1") == 0) {
    const std::string check = "xmllint --noout '" + html.string() + "' '" +
                              svg.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }

  // Files of a single case: not with a table; a report that cannot be
  // written names its file and fails the case.
  EXPECT_EQ(Run({"--batch", "-", "--report", html.string()}, "").status, 2);
  const fs::path missing = dir_ / "missing" / "report.html";
  const Result failed = Run(kWorkedExample + std::vector<std::string>{
                                "--report", missing.string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find(missing.string()), std::string::npos) << failed.err;
  // A case that cannot be computed writes no report.
  std::vector<std::string> bad = kWorkedExample;
  bad[1] = "6o";
  fs::remove(html);
  EXPECT_EQ(Run(bad + std::vector<std::string>{"--report", html.string()}).status, 1);
  EXPECT_FALSE(fs::exists(html));
}

TEST_F(KorvenCalcTest, TitleBlockHeadsTheReportAndIsInTheJson) {
  const fs::path html = dir_ / "report.html";
  const std::vector<std::string> block = {
      "--project", "Quay <4> & \"B\"", "--pile-mark", "P12",
      "--engineer", "",                "--revision",  "C2"};
  const Result r = Run(kWorkedExample + block +
                       std::vector<std::string>{"--report", html.string(), "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["titleBlock"], Json::parse(R"({"project": "Quay <4> & \"B\"",
      "pileMark": "P12", "engineer": null, "checker": null, "revision": "C2",
      "date": null})"));

  // At the top of the report, escaped; the date left out is the run's, the
  // one the report is dated with.
  const std::string report = ReadFile(html);
  const std::size_t top = report.find("<table class=\"title-block\"");
  EXPECT_LT(top, report.find("<h1>"));
  for (const char* shown : {"Quay &lt;4&gt; &amp; &quot;B&quot;", ">P12<", ">C2<"}) {
    EXPECT_NE(report.find(shown, top), std::string::npos) << shown;
  }
  const std::string dateCell = "<th width=\"12%\">Date</th><td width=\"38%\">";
  const std::size_t date = report.find(dateCell);
  ASSERT_NE(date, std::string::npos);
  const std::string day = report.substr(date + dateCell.size(), 10);
  EXPECT_NE(report.find(std::string("KORVEN ") + KORVEN_VERSION + ", " + day + " "),
            std::string::npos)
      << day;
  const Result dated = Run(kWorkedExample + std::vector<std::string>{
                               "--date", "13/12/2026", "--report", html.string()});
  EXPECT_EQ(dated.status, 0) << dated.err;
  EXPECT_NE(ReadFile(html).find(dateCell + "13/12/2026</td>"), std::string::npos);

  // The listing is that of the case; JSON without a title block has none.
  EXPECT_EQ(Run(kWorkedExample + block).out, Run(kWorkedExample).out);
  EXPECT_FALSE(Json::parse(Run(kWorkedExample + std::vector<std::string>{"--json"}).out)
                   .contains("titleBlock"));
}

// The text of a PDF file as pdftotext reads it; empty where it is missing.
std::string PdfText(const fs::path& pdf) {
  const fs::path text = pdf.string() + ".txt";
  const std::string command =
      "pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'";
  return std::system(command.c_str()) == 0 ? ReadFile(text) : std::string();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

TEST_F(KorvenCalcTest, PdfReportsOfACaseAndOfATable) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdftotext is not installed (Debian: poppler-utils)";
  }
  // One case: the printed pages, headed by the title block and counted.
  const fs::path pdf = dir_ / "P12.PDF";
  const Result r = Run(kWorkedExample + std::vector<std::string>{
                           "--pile-mark", "P12", "--report", pdf.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(ReadFile(pdf).starts_with("%PDF-"));
  const std::string pages = PdfText(pdf);
  // pdftotext ends every page with a form feed.
  const std::size_t count = Occurrences(pages, "\f");
  for (const char* shown : {"P12", "page 1 of ", "9500", "5.65", "0.1198"}) {
    EXPECT_NE(pages.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(Occurrences(pages, "P12"), count);
  EXPECT_NE(pages.find("page " + std::to_string(count) + " of " +
                       std::to_string(count)),
            std::string::npos);

  // A table: one file, every pile's report from a new page, each marked
  // with the pile's name and its page count of its own; a pile that
  // cannot be designed has a page saying why.
  const std::string table =
      "pile,name,pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
      "barCount,cover,epsUd\n"
      "P1,G,60,1000,1000,5000,50,8,5,1\n"
      "P1,W,60,1000,1500,20000,40,8,5,1\n"
      "P2,G,80,1200,2000,8000,60,10,6,1\n"
      "P3,G,60,1000,1000,5000,50,8,5,1e9\n";
  const fs::path piles = dir_ / "piles.pdf";
  const Result batch = Run({"--batch", "-", "--group-by", "pile", "--jobs",
                            "2", "--project", "Quay 4", "--report",
                            piles.string()},
                           table);
  EXPECT_EQ(batch.status, 1) << batch.err;  // P3 cannot be computed
  EXPECT_EQ(SplitCsv(batch.out, ',').size(), 4u);
  const std::string all = PdfText(piles);
  EXPECT_EQ(Occurrences(all, "page 1 of "), 3u) << all.substr(0, 400);
  for (const char* pile : {"P1", "P2", "P3"}) {
    EXPECT_NE(all.find(pile), std::string::npos) << pile;
  }
  EXPECT_GE(Occurrences(all, "Quay 4"), 3u);
  EXPECT_NE(all.find("The run did not complete"), std::string::npos);

  // A file that cannot be written: said, with its name; nothing is left.
  const fs::path missing = dir_ / "missing" / "piles.pdf";
  const Result failed = Run(
      {"--batch", "-", "--group-by", "pile", "--report", missing.string()},
      table);
  EXPECT_EQ(failed.status, 3);
  EXPECT_NE(failed.err.find(missing.string()), std::string::npos) << failed.err;
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(KorvenCalcTest, AFileThatCannotBeWrittenWholeKeepsTheOldOne) {
  // Past the limit on the size of a file (as on a full disk) every output,
  // the PDF report as the others, says so and leaves the old file as it
  // was, with no part of the new one beside it.
  const fs::path work = dir_ / "work";
  const fs::path table = dir_ / "t.csv";
  WriteFile(table, std::string(kHeader) + kGoodRow + kGoodRow);
  using Args = std::vector<std::string>;
  const std::string tooLarge = std::strerror(EFBIG);
  const struct {
    Args args;
    const char* file;
    int status;
    std::string why;  // after "cannot write FILE: "
  } cases[] = {
      {kWorkedExample + Args{"--report", "r.pdf"}, "r.pdf", 1, tooLarge},
      {kWorkedExample + Args{"--report", "r.html"}, "r.html", 1, tooLarge},
      {kWorkedExample + Args{"--diagram", "d.svg"}, "d.svg", 1, tooLarge},
      // The drawing is made in a temporary folder first, which fails.
      {kWorkedExample + Args{"--dxf", "p.dxf"}, "p.dxf", 1, ""},
      {{"--batch", table.string(), "--report", "all.pdf"}, "all.pdf", 3,
       tooLarge},
  };
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open("/dev/null", O_WRONLY);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(work / c.file, "old");
    const Ended e = Wait(Launch(c.args, in, out, RLIM_INFINITY, 1500));
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, c.status);
    const std::string err = ReadFile(dir_ / "stderr");
    EXPECT_NE(err.find("cannot write " + std::string(c.file) + ": " + c.why),
              std::string::npos) << err;
    EXPECT_EQ(ReadFile(work / c.file), "old");
    EXPECT_EQ(Names(work), std::vector<std::string>{c.file});
    fs::remove(work / c.file);
  }
  ::close(in);
  ::close(out);
}

TEST_F(KorvenCalcTest, APdfReportReplacesOnlyAnOrdinaryFile) {
  // A named pipe, or a link to a device, is refused and left as it is, as
  // the other outputs refuse it.
  const fs::path work = dir_ / "work";
  ASSERT_EQ(::mkfifo((work / "pipe.pdf").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", work / "null.pdf");
  const std::string table = std::string(kHeader) + kGoodRow;
  using Args = std::vector<std::string>;
  const struct {
    Args args;
    int status;
    const char* says;
  } cases[] = {
      {kWorkedExample + Args{"--report", "pipe.pdf"}, 1,
       "cannot write pipe.pdf: pipe.pdf is a named pipe (FIFO), not an "
       "ordinary file"},
      {kWorkedExample + Args{"--report", "null.pdf"}, 1,
       "cannot write null.pdf: null.pdf is a link to /dev/null, which is a "
       "character device, not an ordinary file"},
      {{"--batch", "-", "--report", "pipe.pdf"}, 3,
       "cannot write pipe.pdf: pipe.pdf is a named pipe (FIFO)"},
      {{"--batch", "-", "--report", "null.pdf"}, 3,
       "cannot write null.pdf: null.pdf is a link to /dev/null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Result r = Run(c.args, table);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat((work / "pipe.pdf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(fs::read_symlink(work / "null.pdf"), "/dev/null");
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Names(work), (std::vector<std::string>{"null.pdf", "pipe.pdf"}));
  }
}

TEST_F(KorvenCalcTest, NoOutputWritesOverAFileTheRunReads) {
  // A design file, a table of loads or a table of piles written over by
  // an output of the same run would be lost: refused before anything is
  // computed or written, naming both options, whatever the path says.
  const fs::path work = dir_ / "work";
  ASSERT_EQ(Run(kWorkedExample + std::vector<std::string>{
                    "--save", "p.korven"}).status, 0);
  const std::string design = ReadFile(work / "p.korven");
  ASSERT_FALSE(design.empty());
  const std::string loads = "name,P,M,H\nW2,1500,20000,40\n";
  WriteFile(work / "l.csv", loads);
  const std::string piles = std::string(kHeader) + kGoodRow;
  WriteFile(work / "t.pdf", piles);
  fs::create_hard_link(work / "p.korven", work / "hard.korven");
  fs::create_symlink("p.korven", work / "soft.korven");
  fs::create_directory(work / "sub");
  const std::vector<std::string> before = Names(work);
  using Args = std::vector<std::string>;
  const fs::path out = dir_ / "stdout";
  const struct {
    Args args;
    fs::path toOut;  // where standard output goes, appended to
    const char* says;
  } cases[] = {
      {{"--input", "p.korven", "--dxf", "p.korven"}, out,
       "--dxf would write over the file --input reads (p.korven)"},
      {{"--input", "p.korven", "--report", "./p.korven"}, out,
       "--report would write over the file --input reads (p.korven)"},
      {{"--input", "p.korven", "--drawing-file", "sub/../p.korven"}, out,
       "--drawing-file would write over the file --input reads (p.korven)"},
      {{"--input", "p.korven", "--save", "hard.korven"}, out,
       "--save would write over the file --input reads (p.korven)"},
      {{"--input", "soft.korven", "--diagram", "p.korven"}, out,
       "--diagram would write over the file --input reads (soft.korven)"},
      {{"--input", "p.korven"}, work / "p.korven",
       "standard output would write over the file --input reads (p.korven)"},
      {kWorkedExample + Args{"--loads", "l.csv", "--report", "l.csv"}, out,
       "--report would write over the file --loads reads (l.csv)"},
      {kWorkedExample + Args{"--loads", "l.csv", "--json"}, work / "l.csv",
       "--json would write over the file --loads reads (l.csv)"},
      {{"--batch", "t.pdf", "--report", "t.pdf"}, out,
       "--report would write over the file --batch reads (t.pdf)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    WriteFile(out, "");
    const Result r = Run(c.args, "", c.toOut, O_APPEND);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("korven-calc: " + std::string(c.says)))
        << r.err;
    EXPECT_EQ(ReadFile(out), "");
    EXPECT_EQ(ReadFile(work / "p.korven"), design);
    EXPECT_EQ(ReadFile(work / "l.csv"), loads);
    EXPECT_EQ(ReadFile(work / "t.pdf"), piles);
    EXPECT_EQ(Names(work), before);
  }
  // Read from one file and written to another, all is well.
  const Result other = Run({"--input", "soft.korven", "--save", "q.korven"});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(ReadFile(work / "p.korven"), design);
}

TEST_F(KorvenCalcTest, EveryPileOfAPdfReportHasItsPage) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdftotext is not installed (Debian: poppler-utils)";
  }
  // Piles refused before they are designed (rows differing in more than
  // their loads, two cases of one name, a row that cannot be read) have a
  // page saying why, as a pile whose design fails has.
  const std::string table =
      "pile,name,pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
      "barCount,cover,epsUd\n"
      "P1,G,60,1000,1000,5000,50,8,5,1\n"
      "P2,G,60,1000,1000,5000,50,8,5,1\n"
      "P2,W,70,1000,1500,20000,40,8,5,1\n"
      "P3,G,60,1000,1000,5000,50,8,5,1\n"
      "P3,G,60,1000,1500,20000,40,8,5,1\n"
      "P4,G,60\n"
      "P5,G,60,1000,1000,5000,50,8,5,1e9\n";
  const fs::path pdf = dir_ / "piles.pdf";
  const Result r = Run({"--batch", "-", "--group-by", "pile", "--report",
                        pdf.string()},
                       table);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(SplitCsv(r.out, ',').size(), 6u);
  const std::string all = PdfText(pdf);
  // pdftotext ends every page with a form feed: split into reports.
  std::vector<std::string> reports;
  std::size_t start = 0;
  for (std::size_t at = all.find("page 1 of "); at != std::string::npos;
       at = all.find("page 1 of ", at + 1)) {
    const std::size_t page = all.rfind('\f', at);
    const std::size_t from = page == std::string::npos ? 0 : page + 1;
    if (from > start) reports.push_back(all.substr(start, from - start));
    start = from;
  }
  reports.push_back(all.substr(start));
  ASSERT_EQ(reports.size(), 5u) << all.substr(0, 600);
  EXPECT_NE(reports[0].find("P1"), std::string::npos);
  EXPECT_EQ(reports[0].find("did not complete"), std::string::npos);
  const struct {
    const char* mark;
    const char* why;
  } refused[] = {
      {"P2", "pileDiameter \"70\""},
      {"P3", "two load cases of the pile go by the name"},
      {"line 7", "line 7"},
      {"P5", "did not complete"},
  };
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    SCOPED_TRACE(refused[k].mark);
    const std::string& text = reports[k + 1];
    EXPECT_NE(text.find(refused[k].mark), std::string::npos) << text;
    EXPECT_NE(text.find("did not complete"), std::string::npos) << text;
    EXPECT_NE(text.find(refused[k].why), std::string::npos) << text;
  }
}

TEST_F(KorvenCalcTest, CsvCellsASheetWouldRunAsFormulasStayText) {
  // Texts copied from the table, case names and messages are marked as
  // text where a spreadsheet would run them; numbers, negative ones too,
  // are written as they are.
  for (const char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    const char d = sep == ',' ? ';' : ',';
    std::string table = "pile,name,note,pileDiameter,pileDepth,axialLoad,"
                        "moment,horizontalLoad,barCount,cover,epsUd\n"
                        "=1+2,@W,-x,60,1000,1000,-5000,50,8,5,1\n"
                        "=1+2,+G,\"=HYPERLINK(\"\"http://x\"\")\",60,1000,1500,"
                        "-20000,40,8,5,1\n";
    for (char& c : table) {
      if (c == ',') c = d;
    }
    const Result r = Run({"--batch", "-", "--group-by", "pile",
                          "--decimal-separator", std::string(1, sep)},
                         table);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto rows = SplitCsv(r.out, d);
    ASSERT_EQ(rows.size(), 2u) << r.out;
    const auto column = [&](const std::string& name) {
      const auto at = std::find(rows[0].begin(), rows[0].end(), name);
      EXPECT_NE(at, rows[0].end()) << name;
      return rows[1].at(static_cast<std::size_t>(at - rows[0].begin()));
    };
    EXPECT_EQ(column("pile"), "'=1+2");
    EXPECT_EQ(column("governingCase"), "'+G");
    EXPECT_EQ(column("name"), "'+G");
    EXPECT_EQ(column("note"), "'=HYPERLINK(\"http://x\")");
    EXPECT_EQ(column("moment"), "-20000");
    for (std::size_t i = 0; i < rows[1].size(); ++i) {
      const std::string& cell = rows[1][i];
      if (cell.empty() || cell[0] == '\'') continue;
      EXPECT_EQ(std::string("=+@\t\r").find(cell[0]), std::string::npos)
          << rows[0][i] << ": " << cell;
      if (cell[0] == '-') ReadBack(cell, sep);
    }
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

  // A file that cannot be written: the results stand, the message says why
  // among the run's messages and on standard error, and in JSON.
  const std::vector<std::string> unwritable = {
      "--drawing-file", (dir_ / "none" / "K.TXT").string()};
  const Result failed = Run(kWorkedExample + unwritable);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("Mm    =   9500 kN.cm\n"), std::string::npos);
  EXPECT_NE(failed.out.find("could not be written"), std::string::npos) << failed.out;
  EXPECT_EQ(failed.out.find(kFileWritten), std::string::npos);
  EXPECT_TRUE(failed.err.starts_with("korven-calc: ")) << failed.err;
  EXPECT_NE(failed.err.find("could not be written"), std::string::npos) << failed.err;

  const Result json = Run(kWorkedExample + unwritable + std::vector<std::string>{"--json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, failed.err);
  const Json j = Json::parse(json.out);
  EXPECT_TRUE(j["error"].is_null());
  EXPECT_EQ("korven-calc: " + j["fileError"].get<std::string>() + "\n", failed.err);
  EXPECT_EQ(j["display"]["designMoment"], "9500");
}

TEST_F(KorvenCalcTest, UsageErrorsExitWithStatusTwo) {
  const fs::path table = dir_ / "cases.csv";
  WriteFile(table, "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
                   "barCount,cover,epsUd\n60,1000,1000,5000,50,8,5,1\n");
  auto tableFile = [&](const char* name, const std::string& text) {
    WriteFile(dir_ / name, text);
    return (dir_ / name).string();
  };
  const std::string misnamed = tableFile("misnamed.csv", "pileDiam,pileDepth\n60,1000\n");
  std::string semicolons = std::string(kHeader) + kGoodRow;
  for (char& c : semicolons) {
    if (c == ',') c = ';';
  }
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
      {{"--batch", misnamed},
       "no column pileDiameter; the first row must name the columns; its "
       "columns that are not inputs: \"pileDiam\""},
      {{"--batch", tableFile("twice.csv", "id,id," + std::string(kHeader))},
       "names the column \"id\" twice"},
      {{"--batch", tableFile("result.csv", "shaftArea," + std::string(kHeader))},
       "names the column \"shaftArea\", which the output adds"},
      {{"--batch", tableFile("semicolons.csv", semicolons)},
       "the header looks like a ';'-separated table: use --decimal-separator ,"},
      {{"--batch", table.string(), "--decimal-separator", ","},
       "the header looks like a ','-separated table"},
      // An option whose value was left out takes no other option as its
      // value, with or without its own value.
      {kWorkedExample + std::vector<std::string>{"--capSide", "--json"},
       "--capSide: \"--json\" is an option, not its value"},
      {{"--batch", "--jobs", "2"}, "--batch: \"--jobs\" is an option"},
      {{"--capSide=--pileDiameter=60", "--pileDepth", "1000"},
       "--capSide: \"--pileDiameter=60\" is the option --pileDiameter"},
      {kWorkedExample + std::vector<std::string>{"--drawing-file", "--help"},
       "--drawing-file: \"--help\" is an option"},
      {{"--batch", table.string(), "--jobs", "--json"}, "--jobs: \"--json\" is an option"},
      {{"--batch", table.string(), "--jobs", "0"}, "--jobs: must be a whole number"},
      {{"--batch", table.string(), "--jobs", "1.5"}, "--jobs: must be a whole number"},
      {kWorkedExample + std::vector<std::string>{"--jobs", "2"},
       "cannot be combined with a single case"},
      {kWorkedExample + std::vector<std::string>{"--load", "W:1,2"},
       "--load \"W:1,2\": give a load case as NAME:P,M,H"},
      {kWorkedExample + std::vector<std::string>{"--load", "1,2,3"},
       "give a load case as NAME:P,M,H"},
      {kWorkedExample + std::vector<std::string>{"--load", "W:1,2,3",
                                                 "--decimal-separator", ","},
       "NAME:P;M;H (with --decimal-separator , the loads are separated by ';')"},
      {kWorkedExample + std::vector<std::string>{"--load", "1:1,2,3"},
       "two load cases go by the name \"1\""},
      {kWorkedExample + std::vector<std::string>{"--load", "W:1,2,3",
                                                 "--load", "W reversed:1,2,3",
                                                 "--either-direction"},
       "two load cases go by the name \"W reversed\""},
      {kWorkedExample + std::vector<std::string>{"--case-name", "G"},
       "--case-name names the load case of --axialLoad"},
      {{"--batch", table.string(), "--load", "W:1,2,3"},
       "cannot be combined with --load"},
      {{"--pileDiameter", "60", "--loads", tableFile("none.csv", "P,M,H\n")},
       "the pile has no load case"},
      {kWorkedExample + std::vector<std::string>{"--group-by", "pile"},
       "--group-by groups the rows of a table"},
      {{"--batch", table.string(), "--group-by", "pile"},
       "the header has no column \"pile\" to group the rows by"},
      {{"--batch", tableFile("governing.csv", "governingCase," + std::string(kHeader)),
        "--either-direction"},
       "names the column \"governingCase\", which the output adds"},
      // A title block field is a line, of a single case's report.
      {kWorkedExample + std::vector<std::string>{"--engineer", "A.\nEngineer"},
       "--engineer: \"A.\\nEngineer\" holds a control character"},
      {kWorkedExample + std::vector<std::string>{"--project", "Quay\t4"},
       "--project: \"Quay\\t4\" holds a control character"},
      {{"--batch", table.string(), "--checker", "B. Checker"},
       "--checker heads the report of a single case, or with --batch the PDF "
       "report of every pile"},
      {{"--batch", table.string(), "--report", "piles.html"},
       "--report with --batch writes the report of every pile to one PDF "
       "file: give a file name ending in .pdf"},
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

TEST_F(KorvenCalcTest, NoColumnOfATableIsNamedLikeOneTheOutputAdds) {
  // Every computed column of the output, whichever form it is written in;
  // a table holding one would have it twice in its output.
  std::vector<std::string> added;
  for (const auto& f : kResultFields) added.emplace_back(f.name);
  for (const char* name : {"utilisation", "bars", "case", "messages", "error"}) {
    added.emplace_back(name);
  }
  for (const std::string& name : added) {
    for (const bool json : {false, true}) {
      SCOPED_TRACE(name + (json ? " json" : " csv"));
      std::vector<std::string> args = {"--batch", "-"};
      if (json) args.push_back("--json");
      const Result r = Run(args, name + "," + kHeader + "x," + kGoodRow);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "korven-calc: standard input: the header names the column \"" +
                           name + "\", which the output adds; rename it\n");
    }
  }
  // A name that differs is a column of the table's own.
  const Result other = Run({"--batch", "-"}, std::string("Bars,") + kHeader + "x," + kGoodRow);
  EXPECT_EQ(other.status, 0) << other.err;
  const auto rows = SplitCsv(other.out, ',');
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), "bars"), 1);
  EXPECT_EQ(rows[0].size(), 9u + added.size());
}

TEST_F(KorvenCalcTest, ColumnsThatAreNotInputsAreCopiedInTheirPlace) {
  const std::string table =
      "id,pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,"
      "cover,epsUd,notes\n"
      "P1,60,1000,1000,5000,50,8,5,1,\"north, row \"\"A\"\"\"\n"
      "P2,60,1000,-1500,1000,10,8,5,1,\n"
      "P3,60,1000\n";
  const Result csv = Run({"--batch", "-"}, table);
  EXPECT_EQ(csv.status, 1);
  const auto rows = SplitCsv(csv.out, ',');
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0].size(), 10u + 17u);
  EXPECT_EQ(rows[0][0], "id");
  EXPECT_EQ(rows[0][9], "notes");
  EXPECT_EQ(rows[0][10], "shaftArea");
  const struct {
    const char* id;
    const char* notes;
    const char* shaftArea;
    const char* error;
  } expected[] = {
      {"P1", "north, row \"A\"", "18.849558", ""},
      {"P2", "", "18.849558", ""},
      {"P3", "", "", "line 4: 3 fields where the header has 10"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].id);
    ASSERT_EQ(rows[i + 1].size(), rows[0].size());
    EXPECT_EQ(rows[i + 1][0], expected[i].id);
    EXPECT_EQ(rows[i + 1][1], "60");
    EXPECT_EQ(rows[i + 1][9], expected[i].notes);
    EXPECT_EQ(rows[i + 1][10], expected[i].shaftArea);
    EXPECT_EQ(rows[i + 1].back(), expected[i].error);
  }

  const Result json = Run({"--batch", "-", "--json"}, table);
  EXPECT_EQ(json.status, 1);
  std::istringstream lines(json.out);
  for (const auto& e : expected) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const Json j = Json::parse(line);
    EXPECT_EQ(j["extra"].dump(), Json({{"id", e.id}, {"notes", e.notes}}).dump());
    EXPECT_EQ(j["inputs"]["pileDiameter"], "60");
    EXPECT_FALSE(j["inputs"].contains("id"));
  }
}

TEST_F(KorvenCalcTest, ATableCannotBeTheFileItsResultsGoTo) {
  // `korven-calc --batch t.csv >> t.csv` would read its own rows forever.
  const std::string table = std::string(kHeader) + kGoodRow;
  const fs::path file = dir_ / "t.csv";
  const fs::path in = dir_ / "stdin";
  const struct {
    std::vector<std::string> args;
    fs::path out;
    const char* option;
    std::string name;
  } cases[] = {
      {{"--batch", file.string()}, file, "--batch", file.string()},
      {{"--batch", "-"}, in, "--batch -", "standard input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(file, table);
    const Result r = Run(c.args, table, c.out, O_APPEND);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("standard output would write over the file " +
                         std::string(c.option) + " reads (" + c.name + ")"),
              std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(c.out), table);
  }
  // The same file under two names is no problem when written elsewhere.
  const Result other = Run({"--batch", file.string()}, table, dir_ / "results.csv");
  EXPECT_EQ(other.status, 0);
}

TEST_F(KorvenCalcTest, RecordsPastTheBoundsEndTheTableInBoundedMemory) {
  // Each input is fed through a pipe, 100 MB or without end; the program
  // stops reading at the bound, says where, and keeps its memory small.
  const std::string start = std::string(kHeader) + kGoodRow;
  const struct {
    const char* name;
    std::string start;
    std::string repeated;
    std::size_t bytes;  // 0: without end
    const char* says;
  } cases[] = {
      {"a line of 100 MB", start, std::string(1 << 16, 'x'), 100 << 20,
       "line 3: field 1 longer than 65536 bytes"},
      {"a line of 100 MB of commas", start, std::string(1 << 16, ','), 100 << 20,
       "line 3: record of more than 1024 fields"},
      {"zero bytes without end", "", std::string(1 << 16, '\0'), 0,
       "line 1: field 1 longer than 65536 bytes"},
      {"a quote never closed", start + "60,\"", "1000,\n", 0,
       "line 3: field 2 longer than 65536 bytes"},
      {"fields within the bound without end", start,
       std::string(65536, 'y') + ",", 0,
       "line 3: record longer than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.name) + ", jobs " + jobs);
      const Streamed r = RunStreamed({"--batch", "-", "--jobs", jobs},
                                     Stream(c.start, c.repeated, c.bytes));
      EXPECT_EQ(r.ended.signal, 0);
      EXPECT_EQ(r.ended.status, 2);
      EXPECT_EQ(r.err, "korven-calc: standard input: " + std::string(c.says) + "\n");
#ifndef KORVEN_SANITIZED
      EXPECT_LT(r.ended.maxRssKb, kMaxTableMemoryKb);
#endif
      // The rows before the long one are written.
      EXPECT_EQ(r.outLines, c.start.empty() ? 0 : 2);
    }
  }
}

// A table of `rows` cases, each with 15 more columns of 65536 bytes (a
// record just under the bounds): bytes JSON writes six times over.
std::function<void(int)> RecordsAtTheBounds(int rows) {
  std::string header = std::string(kHeader);
  header.pop_back();
  std::string row = std::string(kGoodRow);
  row.pop_back();
  for (int i = 0; i < 15; ++i) {
    header += ",x" + std::to_string(i);
    row += "," + std::string(65536, '\x01');
  }
  return Stream(header + "\n", row + "\n", static_cast<std::size_t>(rows) * (row.size() + 1));
}

TEST_F(KorvenCalcTest, RecordsAtTheBoundsComputeInBoundedMemory) {
#ifdef KORVEN_SANITIZED
  GTEST_SKIP() << "peak memory is measured on the ordinary build";
#endif
  constexpr int kRows = 12;  // more chunks than two jobs hold at once
  for (const bool json : {false, true}) {
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string(json ? "json" : "csv") + ", jobs " + jobs);
      std::vector<std::string> args = {"--batch", "-", "--jobs", jobs};
      if (json) args.push_back("--json");
      const Streamed r = RunStreamed(args, RecordsAtTheBounds(kRows));
      EXPECT_EQ(r.ended.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.outLines, json ? kRows : kRows + 1);
      EXPECT_LT(r.ended.maxRssKb, kMaxTableMemoryKb);
    }
  }
}

TEST_F(KorvenCalcTest, OutOfMemoryIsSaidNotCrashedInto) {
#ifdef KORVEN_SANITIZED
  GTEST_SKIP() << "a limit on the address space is tried on the ordinary build";
#endif
  // Under a shrinking limit on its address space the program either
  // computes the table or says it ran out of memory; it never dies.
  const fs::path table = dir_ / "big.csv";
  {
    int fd = ::open(table.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RecordsAtTheBounds(4)(fd);
    ::close(fd);
  }
  const int devNull = ::open("/dev/null", O_RDWR);
  int outOfMemory = 0;
  for (const rlim_t mb : {256, 64, 48, 32, 24}) {
    SCOPED_TRACE(mb);
    const Ended e = Wait(Launch({"--batch", table.string(), "--json", "--jobs", "2"},
                                devNull, devNull, mb << 20));
    const std::string err = ReadFile(dir_ / "stderr");
    EXPECT_EQ(e.signal, 0);
    if (e.status == 4) {
      EXPECT_EQ(err, "korven-calc: out of memory\n");
      ++outOfMemory;
    } else {
      EXPECT_EQ(e.status, 0) << err;
    }
  }
  ::close(devNull);
  EXPECT_GT(outOfMemory, 0) << "no limit was tight enough";
}

TEST_F(KorvenCalcTest, ANonBlockingInputIsWaitedFor) {
  // A descriptor that answers "try again" has rows still to come.
  const Streamed r = RunStreamed(
      {"--batch", "-"},
      [](int fd) {
        for (const char* part : {kHeader, kGoodRow, kGoodRow}) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          if (!WriteAll(fd, part)) return;
        }
      },
      /*nonBlocking=*/true);
  EXPECT_EQ(r.ended.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.outLines, 3);
}

TEST_F(KorvenCalcTest, NegativeValuesAndNegativeZero) {
  // A value beginning with '-' is a value; a zero result is 0, not -0.
  const LibraryRun lib = RunInLibrary('.', "60", "1000", "1000", "5000", "-0",
                                      "8", "5", "1");
  ASSERT_TRUE(std::signbit(lib.outcome.results.topDeflection))
      << "the case no longer gives -0";
  std::vector<std::string> args = kWorkedExample;
  args[5] = "-807.84";  // P
  args[9] = "-0";       // H
  const Result json = Run(args + std::vector<std::string>{"--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out.find("-0.0"), std::string::npos) << json.out;
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["inputs"]["axialLoad"], "-807.84");
  EXPECT_EQ(j["results"]["topDeflection"].get<double>(), 0.0);

  const Result csv = Run({"--batch", "-"}, std::string(kHeader) +
                                               "60,1000,-807.84,5000,-0,8,5,1\n");
  EXPECT_EQ(csv.status, 0);
  const auto rows = SplitCsv(csv.out, ',');
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0][17], "topDeflection");
  EXPECT_EQ(rows[1][17], "0");
}

// A pile through the library: the typed inputs by option name, the design
// data by name (the rest at the program's values) and the load cases.
korven::RunOutcome PileInLibrary(const std::map<std::string, std::string>& given,
                                 const korven::LoadCases& cases = {}) {
  korven::InputTexts texts;
  korven::SetDefaultTexts(texts);
  for (std::size_t i = 0; i < korven::kInputFields.size(); ++i) {
    if (const auto it = given.find(korven::kInputFields[i].name); it != given.end()) {
      texts[i] = it->second;
    }
  }
  return korven::ComputeRun(texts, {'.', korven::InputNaming::Option}, cases);
}

// The project's materials of an independent calculation: C30/37 with
// alpha_cc 0.85 and gamma_c 1.5, 500 MPa steel, gamma_f 1; D 50 with 21
// bars at d' 5, NSd 1570 kN and MSd 39200 kN.cm give As = 47.27 cm2 and
// MRd(NSd) = 39200 kN.cm for that steel.
const std::vector<std::pair<std::string, std::string>> kExternalCheck = {
    {"pileDiameter", "50"}, {"pileDepth", "1000"}, {"axialLoad", "1570"},
    {"moment", "39200"},    {"horizontalLoad", "0"}, {"barCount", "21"},
    {"cover", "5"},         {"epsUd", "1"},         {"fck", "30"},
    {"alphaCC", "0.85"},    {"gammaC", "1.5"},      {"fyk", "500"},
    {"gammaS", "1.15"},     {"gammaF", "1"}};

TEST_F(KorvenCalcTest, DesignDataAreOptionsAndColumnsOfTheInputTable) {
  std::vector<std::string> options;
  std::string header;
  std::string row;
  for (const auto& [name, value] : kExternalCheck) {
    options.insert(options.end(), {"--" + name, value});
    header += (header.empty() ? "" : ",") + name;
    row += (row.empty() ? "" : ",") + value;
  }
  const auto checkExternal = [](const Json& j) {
    ASSERT_TRUE(j["error"].is_null()) << j["error"];
    EXPECT_NEAR(j["results"]["steelArea"].get<double>(), 47.27, 0.005 * 47.27);
    EXPECT_NEAR(j["MRd"].get<double>(), 39200.0, 0.001 * 39200.0);
    // Every value used; gamma_s 1.15 is the program's own.
    EXPECT_EQ(j["designData"]["fck"], 30.0);
    EXPECT_EQ(j["designData"]["alphaCC"], 0.85);
    EXPECT_EQ(j["designData"]["blowsShaft"], 20.0);
    EXPECT_EQ(j["designData"].size(), 11u);
    EXPECT_EQ(j["designDataChanged"],
              Json({"gammaF", "gammaC", "fck", "fyk", "alphaCC"}));
  };

  const Result one = Run(options + std::vector<std::string>{"--json"});
  EXPECT_EQ(one.status, 0) << one.err;
  checkExternal(Json::parse(one.out));

  // The listing says which design data are not the program's.
  const Result text = Run(options);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("As    =  47.27 cm²\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Design data other than the program's values:\n"
                          "  gammaF  = 1 (the program's value: 1.5)\n"
                          "  gammaC  = 1.5 (the program's value: 1.4)\n"
                          "  fck     = 30 MPa (the program's value: 12 MPa)\n"
                          "  fyk     = 500 MPa (the program's value: 400 MPa)\n"
                          "  alphaCC = 0.85 (the program's value: 1)\n"),
            std::string::npos)
      << text.out;

  // A table that has the columns uses them row by row; an empty field is
  // the program's value, with the separator in use.
  std::string emptyData = row;
  for (std::size_t k = 0; k < 6; ++k) emptyData.erase(emptyData.rfind(','));
  emptyData += ",,,,,,";
  for (const char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    std::string table = header + "\n" + row + "\n" + emptyData + "\n";
    std::vector<std::string> args = {"--batch", "-", "--json"};
    if (sep == ',') {
      std::replace(table.begin(), table.end(), ',', ';');
      std::replace(table.begin(), table.end(), '.', ',');
      args.insert(args.end(), {"--decimal-separator", ","});
    }
    const Result batch = Run(args, table);
    EXPECT_EQ(batch.status, 0) << batch.err;
    std::istringstream lines(batch.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    checkExternal(Json::parse(line));
    ASSERT_TRUE(std::getline(lines, line));
    const Json defaults = Json::parse(line);
    EXPECT_EQ(defaults["designDataChanged"], Json::array());
    EXPECT_EQ(defaults["designData"]["fck"], 12.0);
    const korven::RunOutcome lib = PileInLibrary(
        {{"pileDiameter", "50"}, {"pileDepth", "1000"}, {"axialLoad", "1570"},
         {"moment", "39200"}, {"horizontalLoad", "0"}, {"barCount", "21"},
         {"cover", "5"}, {"epsUd", "1"}});
    ASSERT_TRUE(lib.completed);
    for (const auto& f : kResultFields) {
      EXPECT_EQ(defaults["results"][f.name].get<double>(), lib.results.*f.value)
          << f.name;
    }
  }

  // Without design data, the output has no word of them.
  const Result none = Run(kWorkedExample + std::vector<std::string>{"--json"});
  EXPECT_FALSE(Json::parse(none.out).contains("designData"));
}

TEST_F(KorvenCalcTest, DesignDataOutsideTheirRangeAreRefusedByName) {
  const struct {
    std::vector<std::string> args;
    std::string input;  // a table on standard input
    std::string says;
  } cases[] = {
      {kWorkedExample + std::vector<std::string>{"--fck", "55"}, "",
       "korven-calc: --fck: \"55\" is outside the allowed range: fck, "
       "characteristic cylinder strength of the concrete must lie between 12 "
       "and 50 MPa"},
      {kWorkedExample + std::vector<std::string>{"--alphaCC", "0.7"}, "",
       "korven-calc: --alphaCC: \"0.7\" is outside the allowed range: "
       "alpha_cc, long-term coefficient of the concrete strength must lie "
       "between 0.8 and 1"},
      {{"--batch", "-"},
       "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,"
       "cover,epsUd,gammaS\n60,1000,1000,5000,50,8,5,1,3\n",
       "line 2: gammaS: \"3\" is outside the allowed range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(r.status, 1);
    const std::string said =
        c.input.empty() ? r.err : SplitCsv(r.out, ',').at(1).back();
    EXPECT_TRUE(said.starts_with(c.says)) << said;
  }
}

// The pile of the worked example without its loads.
const std::vector<std::string> kPileOf60 = {
    "--pileDiameter", "60", "--pileDepth", "1000", "--barCount", "8",
    "--cover",        "5",  "--epsUd",     "1"};

TEST_F(KorvenCalcTest, LoadCasesOfOnePileNameTheCaseGoverningEachResult) {
  const std::vector<std::string> loads = {
      "--load", "G:1000,5000,50", "--load", "W:1500,20000,40",
      "--load", "T:-500,3000,10"};
  const Result json = Run(kPileOf60 + loads + std::vector<std::string>{"--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["governingCase"], "W");
  ASSERT_EQ(j["loadCases"].size(), 3u);
  EXPECT_EQ(j["loadCases"][2]["name"], "T");
  EXPECT_EQ(j["loadCases"][2]["P"], -500.0);
  EXPECT_EQ(j["envelope"], Json::parse(R"({"steel": "W", "stirrups": "W",
      "moment": "W", "deflection": "G", "shear": "G", "compression": "W",
      "tension": "T"})"));
  // The results are the governing case's as it is designed alone; the
  // section with its steel carries every case.
  const korven::RunOutcome alone = PileInLibrary(
      {{"pileDiameter", "60"}, {"pileDepth", "1000"}, {"axialLoad", "1500"},
       {"moment", "20000"}, {"horizontalLoad", "40"}, {"barCount", "8"},
       {"cover", "5"}, {"epsUd", "1"}});
  ASSERT_TRUE(alone.completed);
  for (const auto& f : kResultFields) {
    EXPECT_EQ(j["results"][f.name].get<double>(), alone.results.*f.value) << f.name;
  }
  for (const Json& c : j["loadCases"]) {
    EXPECT_LE(c["utilisation"].get<double>(), 1.01) << c["name"];
  }

  // The same cases with the first given by the options and named.
  const Result named = Run(kWorkedExample + std::vector<std::string>{
                               "--case-name", "G", "--load", "W:1500,20000,40",
                               "--load", "T:-500,3000,10"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("As    =  58.99 cm²\n"), std::string::npos) << named.out;
  for (const char* line :
       {"load case  NSd(kN)  MSd(kN.cm)  Mm(kN.cm)  δ(mm)  case  As(cm²)      u"
        "  Asw/s(cm²/cm)\n"
        "G          1500.00       14250       9500   0.41     C     5.65  0.516"
        "         0.1198\n",
        "\nGoverning case (the most steel): W\n", "\nSmallest P:                      T\n"}) {
    EXPECT_NE(named.out.find(line), std::string::npos) << line << named.out;
  }

  // A text of the first named case that is no number is said of the case.
  const Result bad = Run(kPileOf60 + std::vector<std::string>{
                             "--load", "G:1000,5x,50", "--load", "W:1,2,3"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "korven-calc: Load case \"G\", M(kN.cm): \"5x\" is not a number\n");
}

TEST_F(KorvenCalcTest, EitherDirectionDesignsTheReversedMomentOfAnOddLayout) {
  // Five bars are not symmetric about the axis of the moment: -M asks for
  // more steel than M.
  const std::vector<std::string> pile = {
      "--pileDiameter", "60", "--pileDepth", "1000", "--axialLoad", "400",
      "--moment", "20000", "--horizontalLoad", "0", "--barCount", "5",
      "--cover", "5", "--epsUd", "1", "--json"};
  const Result oneWay = Run(pile);
  ASSERT_EQ(oneWay.status, 0) << oneWay.err;
  EXPECT_EQ(Json::parse(oneWay.out)["display"]["steelArea"], "30.48");

  const Result both = Run(pile + std::vector<std::string>{"--either-direction"});
  ASSERT_EQ(both.status, 0) << both.err;
  const Json j = Json::parse(both.out);
  EXPECT_EQ(j["display"]["steelArea"], "35.60");
  EXPECT_EQ(j["governingCase"], "1 reversed");
  ASSERT_EQ(j["loadCases"].size(), 2u);
  EXPECT_EQ(j["loadCases"][1]["reversed"], true);
  EXPECT_EQ(j["loadCases"][1]["M"], -20000);
}

TEST_F(KorvenCalcTest, LoadsFileGivesTheCasesOfOnePile) {
  // The same cases by --load and from a file, whose rows may leave their
  // name out (named by their line) and hold other columns.
  const std::vector<std::string> byOption = {
      "--load", "W:1500,20000,40", "--load", "4:-500,3000,10", "--json"};
  const Result expected = Run(kPileOf60 + byOption);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const struct {
    const char* name;
    const char* sep;
    std::string table;
  } files[] = {
      {"point", ".", "note,H,M,P,name\r\nwind,40,20000,1500,W\n\n,10,3000,-500,\n"},
      {"comma", ",", "\xEF\xBB\xBFname;P;M;H\nW;1500;20000;40,0\n\n;-500,0;3000;10\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Result r = Run(kPileOf60 + std::vector<std::string>{
                             "--loads", "-", "--json", "--decimal-separator", f.sep},
                         f.table);
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = Json::parse(r.out);
    Json e = Json::parse(expected.out);
    // The comma's texts and the display differ; the designs do not.
    EXPECT_EQ(j["loadCases"], e["loadCases"]);
    EXPECT_EQ(j["results"], e["results"]);
  }

  const struct {
    const char* table;
    const char* says;
  } bad[] = {
      {"name,P,M\nW,1,2\n", "standard input: the header has no column H"},
      {"P,M,H\n1,2,3\n4,5\n", "standard input: line 3: 2 fields where the header has 3"},
      {"name,P,M,H\nW,1,2,3\nW,4,5,6\n", "two load cases go by the name \"W\""},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.says);
    const Result r = Run(kPileOf60 + std::vector<std::string>{"--loads", "-"}, b.table);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
  }
}

TEST_F(KorvenCalcTest, GroupByDesignsConsecutiveRowsAsTheLoadCasesOfOnePile) {
  const std::string table =
      "pile,name,pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,"
      "barCount,cover,epsUd,fck\n"
      "P1,G,60,1000,1000,5000,50,8,5,1,\n"          // line 2
      "P1,W,60,1000,1500,20000,40,8,5,1,\n"         // 3
      "\n"
      "P1,,60,1000,-500,3000,10,8,5,1,\n"           // 5: named "5"
      "P2,G,60,1000,1000,5000,50,8,5,1,30\n"        // 6
      "P2,W,65,1000,1500,20000,40,8,5,1,30\n"       // 7: another pile's D
      "P3,A,60,1000,400,20000,0,5,5,1,\n"           // 8
      "P1,G,60,1000,1000,5000,50,8,5,1,\n";         // 9: a pile of its own
  const Result csv = Run({"--batch", "-", "--group-by", "pile"}, table);
  EXPECT_EQ(csv.status, 1);
  EXPECT_EQ(csv.err, "korven-calc: standard input: 1 of 4 piles could not be "
                     "computed; see their error column\n");
  const auto rows = SplitCsv(csv.out, ',');
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(rows[0].size(), 11u + 1u + 17u);
  EXPECT_EQ(rows[0][11], "governingCase");
  EXPECT_EQ(rows[0][12], "shaftArea");
  const struct {
    const char* pile;
    const char* name;       // of the row written: the governing case's
    const char* governing;
    const char* steelArea;  // empty where the pile failed
    const char* error;
  } expected[] = {
      {"P1", "W", "W", "58.99149411262563", ""},
      {"P2", "W", "", "",
       "line 7: pileDiameter \"65\" differs from \"60\" of the pile's first "
       "row, line 6; the rows of a pile differ only in their loads"},
      {"P3", "A", "A", "30.481182777251053", ""},
      {"P1", "G", "G", "5.6548674000000005", ""},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), rows[0].size());
    EXPECT_EQ(row[0], expected[i].pile);
    EXPECT_EQ(row[1], expected[i].name);
    EXPECT_EQ(row[11], expected[i].governing);
    EXPECT_EQ(row[19], expected[i].steelArea);
    EXPECT_EQ(row.back(), expected[i].error);
  }

  // One output with every job count; JSON gives each pile's cases, and
  // the either-direction pile of five bars its reversed case.
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(Run({"--batch", "-", "--group-by", "pile", "--jobs", jobs}, table).out,
              csv.out);
    const Result json = Run({"--batch", "-", "--group-by", "pile", "--jobs", jobs,
                             "--json", "--either-direction"},
                            table);
    std::vector<Json> piles;
    std::istringstream lines(json.out);
    for (std::string line; std::getline(lines, line);) piles.push_back(Json::parse(line));
    ASSERT_EQ(piles.size(), 4u);
    EXPECT_EQ(piles[0]["loadCases"].size(), 6u);
    EXPECT_EQ(piles[0]["loadCases"][2]["name"], "5");
    EXPECT_EQ(piles[0]["envelope"]["tension"], "5");
    EXPECT_TRUE(piles[1]["loadCases"].is_null());
    EXPECT_EQ(piles[2]["governingCase"], "A reversed");
    EXPECT_EQ(piles[2]["extra"]["name"], "A");
    EXPECT_EQ(piles[2]["display"]["steelArea"], "35.60");
  }
}

TEST_F(KorvenCalcTest, APileOfATableIsHeldWithinItsBounds) {
  // 1000 load cases are a pile, 1001 are past its bound; a pile of 100 MB
  // of rows is read through in bounded memory and refused.
  const std::string header = "pile," + std::string(kHeader);
  std::string table = header;
  for (int i = 0; i < 1000; ++i) table += std::string("A,") + kGoodRow;
  for (int i = 0; i < 1001; ++i) table += std::string("B,") + kGoodRow;
  const Result r = Run({"--batch", "-", "--group-by", "pile"}, table);
  EXPECT_EQ(r.status, 1);
  const auto rows = SplitCsv(r.out, ',');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].back(), "");
  EXPECT_EQ(rows[1][9], "2");  // every case alike: the first (line 2) governs
  EXPECT_EQ(rows[2].back(),
            "line 1002: the rows of the pile hold more than 1000 load cases");

  std::string wideHeader = header;
  wideHeader.insert(wideHeader.size() - 1, ",notes");
  std::string wide = std::string("P,") + kGoodRow;
  wide.insert(wide.size() - 1, "," + std::string(60000, 'x'));
  const Streamed big = RunStreamed(
      {"--batch", "-", "--group-by", "pile", "--json", "--jobs", "2"},
      Stream(wideHeader, wide, 100 << 20));
  EXPECT_EQ(big.ended.status, 1);
  EXPECT_EQ(big.outLines, 1);
  EXPECT_NE(big.outStart.find("line 2: the rows of the pile hold more than "
                              "1048576 bytes of text"),
            std::string::npos);
#ifndef KORVEN_SANITIZED
  EXPECT_LT(big.ended.maxRssKb, kMaxTableMemoryKb);
#endif
}

// The bound is on one pile's rows, not on the table's: 3000 piles of two
// rows, each row with a note of 1000 bytes, hold 6 MB of text together and
// 2 kB each. A row read into a record that had held a pile once carried
// that pile's rows along, so every few hundred piles one was refused as
// holding more than 1 MiB.
TEST_F(KorvenCalcTest, ThePileBoundCountsOnlyThePilesOwnRows) {
  std::string header = "pile," + std::string(kHeader);
  header.insert(header.size() - 1, ",notes");
  std::string table = header;
  for (int i = 0; i < 3000; ++i) {
    for (int k = 0; k < 2; ++k) {
      std::string row = "P" + std::to_string(i) + "," + kGoodRow;
      row.insert(row.size() - 1, "," + std::string(1000, 'x'));
      table += row;
    }
  }
  for (const char* jobs : {"1", "2"}) {
    const Result r =
        Run({"--batch", "-", "--group-by", "pile", "--jobs", jobs}, table);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto rows = SplitCsv(r.out, ',');
    ASSERT_EQ(rows.size(), 3001u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].back(), "") << jobs << " jobs, pile " << rows[i][0];
    }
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
                           "--fck TEXT", "the program's value 12, from 12 to 50",
                           "--load NAME:P,M,H", "--loads FILE", "--case-name",
                           "--either-direction", "--group-by COLUMN",
                           "semicolons", "copied", "1048576 bytes",
                           "Title block:\n  --project TEXT", "--pile-mark TEXT",
                           "--date TEXT", "titleBlock",
                           "3\n  the output could not be written",
                           "4 out of memory"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

// korven-calc's JSON gives every check of a pile, and its verdict is the
// report's: a table of random piles (some that cannot be computed among
// them) through --batch --json against the library's report of the same
// texts, check by check.
TEST_F(KorvenCalcTest, JsonChecksGiveTheReportsVerdictForRandomPiles) {
  constexpr int kPiles = 2000;
  std::mt19937 random(20261214);
  const auto uniform = [&random](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  const auto whole = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const auto text = [](double v, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return std::string(buffer);
  };
  const char* kColumns[] = {"pileDiameter", "pileDepth", "axialLoad", "moment",
                            "horizontalLoad", "barCount", "cover", "epsUd",
                            "fck"};
  std::string table;
  for (const char* c : kColumns) table += std::string(table.empty() ? "" : ",") + c;
  table += '\n';
  std::vector<std::vector<std::string>> piles;
  for (int i = 0; i < kPiles; ++i) {
    const double D = whole(30, 150);
    std::vector<std::string> row = {
        text(D, 0),
        text(uniform(300.0, 3000.0), 0),
        text(uniform(-600.0, 9000.0), 1),
        text(uniform(-40000.0, 60000.0), 0),
        text(uniform(0.0, 400.0), 1),
        std::to_string(whole(3, 24)),
        text(uniform(4.0, 12.0), 1),
        text(uniform(1.0, 10.0), 1),
        std::to_string(whole(0, 3) == 0 ? 12 : whole(16, 40)),
    };
    // Now and then a cover of half the pile: a pile that is refused.
    if (i % 50 == 7) row[6] = text(D / 2.0, 1);
    for (std::size_t k = 0; k < row.size(); ++k) table += (k ? "," : "") + row[k];
    table += '\n';
    piles.push_back(std::move(row));
  }
  const Result batch = Run({"--batch", "-", "--json"}, table);
  ASSERT_TRUE(batch.status == 0 || batch.status == 1) << batch.err;
  std::istringstream lines(batch.out);
  std::string line;
  int row = 0;
  int completed = 0;
  int passing = 0;
  int failing = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(row, kPiles);
    SCOPED_TRACE(::testing::Message() << "row " << row << ": " << line.substr(0, 200));
    const Json j = Json::parse(line);
    korven::InputTexts texts{};
    korven::SetDefaultTexts(texts);
    for (std::size_t k = 0; k < std::size(kColumns); ++k) {
      for (std::size_t f = 0; f < korven::kInputFields.size(); ++f) {
        if (std::string_view(kColumns[k]) == korven::kInputFields[f].name) {
          texts[f] = piles[row][k];
        }
      }
    }
    const korven::RunOutcome out = korven::ComputeRun(texts, {});
    const korven::Report r = korven::BuildReport(out, {"", "1", "", '.', {}});
    ASSERT_EQ(j["checks"].is_null(), !out.completed);
    if (out.completed) {
      ++completed;
      // The verdict of the JSON: every check passes, or these fail.
      std::vector<std::string> names;
      for (const Json& c : j["checks"]) {
        ASSERT_TRUE(c.contains("name") && c.contains("clause") &&
                    c.contains("demand") && c.contains("capacity") &&
                    c.contains("pass"));
        if (c["demand"].is_number() && c["capacity"].is_number() &&
            c["status"] != "note") {
          // The pass of a check is its demand within its capacity.
          EXPECT_EQ(c["pass"].get<bool>(),
                    c["demand"].get<double>() <= c["capacity"].get<double>() + 1e-9)
              << c.dump();
        }
        if (!c["pass"].get<bool>()) {
          const std::string clause = c["clause"];
          names.push_back(clause == korven::kProgramRule
                              ? c["name"].get<std::string>()
                              : c["name"].get<std::string>() + " (" + clause + ")");
        }
      }
      EXPECT_EQ(names.empty(), r.passes);
      std::string verdict = "The design passes every check.";
      if (!names.empty()) {
        verdict = "Checks that fail: ";
        for (std::size_t k = 0; k < names.size(); ++k) {
          verdict += (k ? "; " : "") + names[k];
        }
        verdict += ".";
      }
      EXPECT_EQ(verdict, r.verdict);
      (names.empty() ? passing : failing) += 1;
    }
    ++row;
  }
  EXPECT_EQ(row, kPiles);
  // The table holds piles of every kind.
  EXPECT_GT(completed, kPiles / 2);
  EXPECT_LT(completed, kPiles);
  EXPECT_GT(passing, 20);
  EXPECT_GT(failing, 20);
}

// --checks lists every check under the results and gives a status of its
// own where the design completes but a check fails; without it the status
// and the listing are those of a script that never asked.
TEST_F(KorvenCalcTest, ChecksOptionListsTheChecksAndGivesStatusFive) {
  // The worked example: the axial capacity (866 kN < 1000 kN) and the
  // cover of 5 cm fail.
  const Result plain = Run(kWorkedExample);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out.find("Checks:"), std::string::npos);
  std::vector<std::string> args = kWorkedExample;
  args.push_back("--checks");
  const Result listed = Run(args);
  EXPECT_EQ(listed.status, 5) << listed.err;
  EXPECT_EQ(listed.out.rfind(plain.out.substr(0, plain.out.find("Verify")), 0), 0u)
      << "the results first, as without --checks";
  EXPECT_NE(listed.out.find("  FAIL  Axial capacity (the program's rule: Pa ≥ P): "
                            "866 kN < 1000 kN\n"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("  pass  Minimum longitudinal steel of a bored pile"),
            std::string::npos);
  EXPECT_NE(listed.out.find("\n2 checks fail.\n"), std::string::npos) << listed.out;

  // A pile that passes every check: status 0 with --checks too.
  std::vector<std::string> passing = {
      "--pileDiameter", "60", "--pileDepth", "1500", "--axialLoad", "900",
      "--moment", "5000", "--horizontalLoad", "50", "--barCount", "8",
      "--cover", "10", "--epsUd", "1", "--fck", "30", "--checks"};
  const Result good = Run(passing);
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_NE(good.out.find("The design passes every check.\n"), std::string::npos)
      << good.out;

  // The JSON has the checks whether or not --checks is given.
  args = kWorkedExample;
  args.push_back("--json");
  const Json j = Json::parse(Run(args).out);
  ASSERT_TRUE(j["checks"].is_array());
  int fails = 0;
  for (const Json& c : j["checks"]) fails += c["pass"].get<bool>() ? 0 : 1;
  EXPECT_EQ(fails, 2);

  // A table: with --checks, status 5 when every row was designed and one
  // fails a check, 1 when a row could not be designed at all; the output
  // the same bytes as without it, row by row or several rows at once.
  const std::string header =
      "pileDiameter,pileDepth,axialLoad,moment,horizontalLoad,barCount,cover,"
      "epsUd,fck\n";
  const std::string passes = "60,1500,900,5000,50,8,10,1,30\n";
  const std::string failing = "60,1000,1000,5000,50,8,5,1,\n";  // the worked example
  const std::string unread = "60,1000,1000,5000,50,x,5,1,\n";
  const struct {
    const char* name;
    std::string rows;
    int status;  // with --checks; without, 0 or 1 as before
  } tables[] = {
      {"every row passes", passes + passes, 0},
      {"one row fails a check", passes + failing + passes, 5},
      {"a row not designed", failing + unread, 1},
  };
  for (const auto& t : tables) {
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string(t.name) + ", --jobs " + jobs);
      const Result without = Run({"--batch", "-", "--jobs", jobs}, header + t.rows);
      const Result with =
          Run({"--batch", "-", "--jobs", jobs, "--checks"}, header + t.rows);
      EXPECT_EQ(with.status, t.status) << with.err;
      EXPECT_EQ(without.status, t.status == 1 ? 1 : 0) << without.err;
      EXPECT_EQ(with.out, without.out);
      if (t.status == 5) {
        EXPECT_NE(with.err.find("1 of 3 cases fails a check"), std::string::npos)
            << with.err;
      }
    }
  }
}

}  // namespace
