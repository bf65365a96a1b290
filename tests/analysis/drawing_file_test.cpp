/*
 * Tests WriteDrawingFile, which puts six lines into a file as CR LF lines, on top of the
 * std::filesystem and POSIX calls. Each test gets a fresh folder from mkdtemp, which is removed
 * afterwards. Most tests end by listing that folder to show that no temporary file is left. The
 * tests check that: an existing file is replaced as a whole and keeps its mode and owner; a failed
 * write keeps the old file; folders, pipes, sockets and devices are refused; links are followed;
 * names up to the folder limit work; old temporaries are cleared; and writers racing on one file
 * leave one whole file.
 */
#include "analysis/drawing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korven {
namespace {

namespace fs = std::filesystem;

const DrawingLines kLines{"60", "1000", "80", "120", "20", "10"};
// The bytes kLines should produce: each line followed by CR LF, 27 bytes in all.
const std::string kContent = "60\r\n1000\r\n80\r\n120\r\n20\r\n10\r\n";

std::string ReadFile(const fs::path& p) {
  // Binary mode keeps the CR bytes, so the comparisons see the exact line endings.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A set, so folder listings compare without regard to the order the directory gives.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// lstat does not follow links, so this reports on a link or special file itself, not on what it
// points to.
struct stat LStat(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

class DrawingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korven_drawing_XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place through the writable buffer, which gives each test its
    // own folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
};

TEST_F(DrawingFileTest, NewFileHasSixCrLfLinesAndTheUmaskMode) {
  const mode_t old = ::umask(027);
  // Each CR and LF inside a line becomes a space: "10\r\n00" is written as "10  00" and "10\n" as
  // "10 ", so the file always has exactly six lines.
  const DrawingLines broken{"60", "10\r\n00", "80", "120", "20", "10\n"};
  const std::string reason = WriteDrawingFile(dir_ / kDrawingFileName, broken);
  ::umask(old);
  ASSERT_EQ(reason, "");
  EXPECT_EQ(ReadFile(dir_ / kDrawingFileName), "60\r\n10  00\r\n80\r\n120\r\n20\r\n10 \r\n");
  EXPECT_EQ(LStat(dir_ / kDrawingFileName).st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{kDrawingFileName});
}

TEST_F(DrawingFileTest, OrdinaryFileIsReplacedWholeAndKeepsItsMode) {
  const fs::path file = dir_ / kDrawingFileName;
  WriteText(file, "old drawing");
  ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
  // Only root may chown to arbitrary ids, so the owner check runs only then.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  }
  // A reader that opened the old file keeps reading all of the old file.
  std::ifstream reader(file, std::ios::binary);

  ASSERT_EQ(WriteDrawingFile(file, kLines), "");
  EXPECT_EQ(ReadFile(file), kContent);
  // The stream opened earlier still reads the old bytes. That holds when the new content goes into
  // a different file moved over the name, and not when the same file is rewritten in place.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old drawing");
  const struct stat st = LStat(file);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  EXPECT_EQ(Entries(dir_), std::set<std::string>{kDrawingFileName});
}

// A failing write (here: past the file-size limit) keeps the old file whole
// and leaves no temporary file. The limit is set in a child process.
TEST_F(DrawingFileTest, FailedWriteKeepsTheOldFile) {
  const fs::path file = dir_ / kDrawingFileName;
  WriteText(file, "old drawing");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 8 bytes is less than the 27 that kContent needs, so the write must fail partway. The limit
    // exists only in the child, so the test process is not affected.
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string reason = WriteDrawingFile(file, kLines);
    ::_exit(reason == std::strerror(EFBIG) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reason is the error's text";
  EXPECT_EQ(ReadFile(file), "old drawing");
  EXPECT_EQ(Entries(dir_), std::set<std::string>{kDrawingFileName});
}

enum class Special { Folder, Fifo, Socket, Device };

struct SpecialCase {
  const char* label;
  Special kind;
  bool throughLink;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.label; }

class SpecialFileTest : public DrawingFileTest,
                        public ::testing::WithParamInterface<SpecialCase> {};

// A folder, pipe, socket or device of the file's name stays what it is; the
// reason names the path. Devices are made inside the temporary folder only.
TEST_P(SpecialFileTest, IsRefusedAndLeftAlone) {
  const SpecialCase c = GetParam();
  const fs::path special = dir_ / "special";
  int sock = -1;
  switch (c.kind) {
    case Special::Folder:
      fs::create_directory(special);
      break;
    case Special::Fifo:
      ASSERT_EQ(::mkfifo(special.c_str(), 0644), 0) << std::strerror(errno);
      break;
    case Special::Socket: {
      sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(sock, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // sun_path is a fixed array, so a longer folder path could not be bound; the check fails the
      // test instead of letting strcpy overrun.
      ASSERT_LT(special.string().size(), sizeof addr.sun_path);
      std::strcpy(addr.sun_path, special.c_str());
      ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
          << std::strerror(errno);
      break;
    }
    case Special::Device:
      // Creating a device usually needs privileges, so the case is skipped when mknod fails.
      if (::mknod(special.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod: " << std::strerror(errno);
      }
      break;
  }
  const fs::path path = c.throughLink ? dir_ / "link" : special;
  // The link's target is relative, so it resolves inside the same temporary folder.
  if (c.throughLink) fs::create_symlink("special", path);
  const struct stat before = LStat(special);
  const std::set<std::string> names = Entries(dir_);

  const std::string reason = WriteDrawingFile(path, kLines);
  // The socket is closed only after the write, so the bound socket exists during the call.
  if (sock >= 0) ::close(sock);

  EXPECT_NE(reason.find(path.string()), std::string::npos) << reason;
  EXPECT_NE(reason.find("not an ordinary file"), std::string::npos) << reason;
  const struct stat after = LStat(special);
  // Mode, inode and device number unchanged show that the special file was neither replaced nor
  // recreated.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  if (c.throughLink) {
    EXPECT_TRUE(fs::is_symlink(path));
  }
  EXPECT_EQ(Entries(dir_), names) << "no temporary file is left";
  if (c.kind == Special::Folder) {
    EXPECT_TRUE(fs::is_empty(special));
  }
}

// Six cases: four kinds reached directly, and a pipe and a device reached through a link. The
// label names each instance.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileTest,
    ::testing::Values(SpecialCase{"Folder", Special::Folder, false},
                      SpecialCase{"Fifo", Special::Fifo, false},
                      SpecialCase{"Socket", Special::Socket, false},
                      SpecialCase{"Device", Special::Device, false},
                      SpecialCase{"FifoThroughLink", Special::Fifo, true},
                      SpecialCase{"DeviceThroughLink", Special::Device, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A link is followed to the file it names, through a chain of links and
// across folders; the links stay links and the target keeps its mode.
TEST_F(DrawingFileTest, LinkIsWrittenThroughToItsTarget) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / kDrawingFileName;
  WriteText(target, "old drawing");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // A two-link chain across folders: the name points to "second", which points to real/<name>.
  fs::create_symlink(fs::path("real") / kDrawingFileName, dir_ / "second");
  fs::create_symlink("second", dir_ / kDrawingFileName);

  ASSERT_EQ(WriteDrawingFile(dir_ / kDrawingFileName, kLines), "");
  EXPECT_EQ(ReadFile(target), kContent);
  EXPECT_EQ(LStat(target).st_mode & 07777, 0600u);
  EXPECT_EQ(fs::read_symlink(dir_ / kDrawingFileName), "second");
  EXPECT_EQ(fs::read_symlink(dir_ / "second"), fs::path("real") / kDrawingFileName);
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{kDrawingFileName, "real", "second"}));
  // The target's folder holds only the target afterwards, so no temporary file is left next to it
  // either.
  EXPECT_EQ(Entries(dir_ / "real"), std::set<std::string>{kDrawingFileName});
}

TEST_F(DrawingFileTest, DanglingLinkCreatesItsTargetAndLoopIsRefused) {
  // An absolute target that does not exist yet; the write creates it and leaves the link in place.
  fs::create_symlink(dir_ / "made.txt", dir_ / "dangling");
  ASSERT_EQ(WriteDrawingFile(dir_ / "dangling", kLines), "");
  EXPECT_EQ(ReadFile(dir_ / "made.txt"), kContent);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));

  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  // Two links naming each other fail with ELOOP, and that error's text is the reason returned.
  EXPECT_EQ(WriteDrawingFile(dir_ / "loop1", kLines), std::strerror(ELOOP));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop1"));
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"dangling", "made.txt", "loop1", "loop2"}));
}

// The temporary file's name must fit the folder's limit however long the
// drawing file's own name is (up to that limit, in bytes, "é" being two).
TEST_F(DrawingFileTest, LongNamesUpToTheFolderLimitWork) {
  // The byte lengths tested assume a 255-byte name limit, so other filesystems skip the test.
  if (::pathconf(dir_.c_str(), _PC_NAME_MAX) != 255) GTEST_SKIP() << "not a 255-byte folder";
  std::string e250, e255 = "x";
  for (int i = 0; i < 125; ++i) e250 += "\xC3\xA9";
  for (int i = 0; i < 127; ++i) e255 += "\xC3\xA9";
  for (const std::string& name : {std::string(250, 'a'), std::string(255, 'b'), e250, e255}) {
    SCOPED_TRACE(name.size());
    ASSERT_EQ(WriteDrawingFile(dir_ / name, kLines), "");
    // The second write hits an existing file, so the replace path is tested with the longest names
    // too.
    ASSERT_EQ(WriteDrawingFile(dir_ / name, kLines), "") << "and replaced";
    EXPECT_EQ(ReadFile(dir_ / name), kContent);
    EXPECT_EQ(Entries(dir_), std::set<std::string>{name});
    fs::remove(dir_ / name);
  }
}

// A writer stopped before its rename leaves its temporary file: the next
// write removes it once it is a minute old. Younger ones may belong to a
// writer at work; other names are not ours.
TEST_F(DrawingFileTest, StaleTemporaryFilesDoNotPileUp) {
  const std::string stale = ".KORVEN.TXT.0123abcd.tmp";
  // Each name differs from the stale pattern in one way: too young, a different suffix, an extra
  // suffix, upper-case hex or another base name.
  const std::set<std::string> kept{".KORVEN.TXT.89abcdef.tmp", "KORVEN.TXT.bak",
                                   ".KORVEN.TXT.0123abcd.tmp.keep", ".KORVEN.TXT.0123ABCD.tmp",
                                   ".OTHER.TXT.00000000.tmp"};
  // 120 seconds back, which is past the one-minute age at which stale temporaries are removed.
  const timespec twoMinutesAgo{::time(nullptr) - 120, 0};
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  for (const std::string& name : kept) WriteText(dir_ / name, "x");
  WriteText(dir_ / stale, "60\r\n10");
  for (const std::string& name : kept) {
    // This one keeps its current time: it matches the temporary pattern but is too young to
    // remove.
    if (name == ".KORVEN.TXT.89abcdef.tmp") continue;
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
  }
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / stale).c_str(), times, 0), 0);

  // Five writes in a row also show that each write's own temporary does not pile up.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(WriteDrawingFile(dir_ / kDrawingFileName, kLines), "");
  std::set<std::string> expected = kept;
  expected.insert(kDrawingFileName);
  EXPECT_EQ(Entries(dir_), expected);
}

// Writers of the same file at once: a reader sees, and the last rename
// leaves, one writer's whole file, never a mix; no temporary file remains.
TEST_F(DrawingFileTest, ConcurrentWritersEachLeaveAWholeFile) {
  constexpr int kWriters = 8;
  const fs::path file = dir_ / kDrawingFileName;
  std::set<std::string> wholes;
  std::vector<DrawingLines> contents;
  for (int w = 0; w < kWriters; ++w) {
    // 3000 copies of one letter per line, distinct per writer, so any mix of two writers' bytes
    // matches no entry in wholes.
    const std::string line(3000, static_cast<char>('a' + w));
    contents.push_back(DrawingLines{line, line, line, line, line, line});
    wholes.insert(DrawingFileContent(contents.back()));
  }
  // Written first, so the reader loop below never finds the file missing.
  ASSERT_EQ(WriteDrawingFile(file, contents[0]), "");

  std::atomic<int> running{kWriters};
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 10; ++i) {
        if (!WriteDrawingFile(file, contents[w]).empty()) ++failures;
      }
      --running;
    });
  }
  int mixed = 0;
  // The main thread keeps reading until all 8 writers have done their 10 writes each; every read
  // must equal one writer's whole content.
  while (running > 0) {
    if (wholes.count(ReadFile(file)) == 0) ++mixed;
  }
  for (std::thread& t : writers) t.join();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(wholes.count(ReadFile(file)), 1u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{kDrawingFileName});
}

}  // namespace
}  // namespace korven
