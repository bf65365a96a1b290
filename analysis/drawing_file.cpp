#include "analysis/drawing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

namespace korven {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;           // as the kernel's own limit on a path
constexpr std::size_t kTempDigits = 8;  // random hex digits of a temporary name
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::time_t kStaleSeconds = 60;
constexpr long kDefaultNameMax = 255;

// A file descriptor closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Hands the descriptor over: no longer closed here.
  void Release() { fd_ = -1; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // Closes now; false (errno set) when the close itself failed.
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

const char* KindText(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// The file that is really written: `path` after its symbolic links.
struct Target {
  fs::path path;
  bool followedLink = false;
  bool exists = false;
  struct stat st {};
};

// Empty on success, else the reason.
std::string ResolveTarget(const fs::path& path, Target& target) {
  target.path = path;
  for (int hop = 0;; ++hop) {
    if (::lstat(target.path.c_str(), &target.st) != 0) {
      if (errno != ENOENT) return std::strerror(errno);
      target.exists = false;
      return std::string();
    }
    target.exists = true;
    if (!S_ISLNK(target.st.st_mode)) return std::string();
    if (hop == kMaxLinks) return std::strerror(ELOOP);
    std::error_code ec;
    const fs::path next = fs::read_symlink(target.path, ec);
    if (ec) return ec.message();
    target.path = next.is_absolute() ? next : target.path.parent_path() / next;
    target.followedLink = true;
  }
}

// ".<name>." with <name> cut at a character boundary so that the prefix,
// the random digits and the suffix fit in `nameMax` bytes.
std::string TempPrefix(const std::string& name, long nameMax) {
  const std::size_t fixed = 2 + kTempDigits + kTempSuffix.size();
  std::size_t keep = name.size();
  const auto limit = static_cast<std::size_t>(nameMax);
  if (keep + fixed > limit) keep = limit > fixed ? limit - fixed : 0;
  // Never split a UTF-8 sequence: back off its continuation bytes.
  while (keep > 0 && keep < name.size() &&
         (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  std::string prefix(1, '.');
  prefix.append(name, 0, keep).push_back('.');
  return prefix;
}

bool IsTempName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTempDigits + kTempSuffix.size() ||
      entry.substr(0, prefix.size()) != prefix ||
      entry.substr(entry.size() - kTempSuffix.size()) != kTempSuffix) {
    return false;
  }
  for (const char c : entry.substr(prefix.size(), kTempDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Removes ordinary files of our temporary pattern not touched for a minute:
// a writer stopped between creating and renaming its file left them. A
// younger one may belong to a writer still at work and is left alone.
void RemoveStaleTemps(int dirFd, std::string_view prefix) {
  const int scanFd = ::dup(dirFd);
  if (scanFd < 0) return;
  DIR* dir = ::fdopendir(scanFd);
  if (dir == nullptr) {
    ::close(scanFd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTempName(entry->d_name, prefix)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_mtime + kStaleSeconds < now) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string DrawingFileContent(const DrawingLines& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (const char c : line) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    out += "\r\n";
  }
  return out;
}

std::string WriteDrawingFile(const fs::path& path, const DrawingLines& lines) {
  return ReplaceFile(path, DrawingFileContent(lines));
}

std::string ReplaceFile(const fs::path& path, const std::string& content) {
  FileReplacement file(path);
  file.Write(content);
  file.Commit();
  return file.error();
}

FileReplacement::FileReplacement(const fs::path& path) {
  Target target;
  if (std::string reason = ResolveTarget(path, target); !reason.empty()) {
    error_ = std::move(reason);
    return;
  }
  if (target.followedLink) {
    via_ = " (the link " + path.string() + " leads to " +
           target.path.string() + ")";
  }
  if (target.exists && !S_ISREG(target.st.st_mode)) {
    error_ = (target.followedLink
                  ? path.string() + " is a link to " + target.path.string() +
                        ", which is "
                  : target.path.string() + " is ") +
             KindText(target.st.st_mode) + ", not an ordinary file";
    return;
  }
  name_ = target.path.filename().string();
  if (name_.empty() || name_ == "." || name_ == "..") {
    error_ = target.path.string() + " does not name a file";
    return;
  }
  const fs::path dirPath =
      target.path.has_parent_path() ? target.path.parent_path() : fs::path(".");
  Fd dir(::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) {
    error_ = std::strerror(errno) + via_;
    return;
  }

  long nameMax = ::fpathconf(dir.get(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = kDefaultNameMax;
  const std::string prefix = TempPrefix(name_, nameMax);
  RemoveStaleTemps(dir.get(), prefix);

  // A fresh temporary file, created exclusively: never one another writer
  // is still filling.
  std::random_device seed;
  std::mt19937 gen(seed());
  Fd file(-1);
  for (int attempt = 0; attempt < 16 && !file.ok(); ++attempt) {
    char digits[kTempDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(gen()));
    tmpName_ = prefix + digits + std::string(kTempSuffix);
    file.Reset(::openat(dir.get(), tmpName_.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.ok() && errno != EEXIST) {
      error_ = std::strerror(errno) + via_;
      return;
    }
  }
  if (!file.ok()) {
    error_ = std::strerror(EEXIST) + via_;
    return;
  }
  dir_ = dir.get();
  file_ = file.get();
  dir.Release();
  file.Release();
  if (target.exists) {
    // Owner first: a change of owner clears the set-id bits.
    if ((target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()) &&
        ::fchown(file_, target.st.st_uid, target.st.st_gid) != 0) {
      // Not allowed to give it away: the file stays ours.
    }
    if (::fchmod(file_, target.st.st_mode & 07777) != 0) Discard(errno);
  }
}

FileReplacement::~FileReplacement() {
  if (file_ >= 0) Discard(0);
  if (dir_ >= 0) ::close(dir_);
}

void FileReplacement::Discard(int err) {
  if (file_ >= 0) {
    ::close(file_);
    file_ = -1;
    ::unlinkat(dir_, tmpName_.c_str(), 0);
  }
  if (err != 0 && error_.empty()) error_ = std::strerror(err) + via_;
}

bool FileReplacement::Write(std::string_view data) {
  if (!error_.empty()) return false;
  if (file_ < 0) {
    error_ = "the file is already complete";
    return false;
  }
  if (!WriteAll(file_, data)) {
    Discard(errno);
    return false;
  }
  return true;
}

bool FileReplacement::Commit() {
  if (!error_.empty()) return false;
  if (file_ < 0) {
    error_ = "the file is already complete";
    return false;
  }
  if (::fsync(file_) != 0) {
    Discard(errno);
    return false;
  }
  const int fd = file_;
  file_ = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlinkat(dir_, tmpName_.c_str(), 0);
    error_ = std::strerror(err) + via_;
    return false;
  }
  if (::renameat(dir_, tmpName_.c_str(), dir_, name_.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(dir_, tmpName_.c_str(), 0);
    error_ = std::strerror(err) + via_;
    return false;
  }
  // The rename itself reaches the disk with the folder (some file systems
  // cannot flush a folder and say EINVAL: nothing more to do there).
  if (::fsync(dir_) != 0 && errno != EINVAL) {
    error_ = std::strerror(errno) + via_;
    return false;
  }
  return true;
}

}  // namespace korven
