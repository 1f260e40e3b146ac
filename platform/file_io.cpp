// Whole-file reads with a size limit, atomic replaces, appended lines and the
// data folder's lock.
//
// Reads open without blocking and look at what they opened before reading:
// a pipe at a data file's name would otherwise hang the start, and a link to
// a device such as /dev/zero would be read without end.
//
// An atomic replace writes a temporary file of a fresh name beside the
// target, created exclusively and never through a link (a data folder under
// /tmp is open to every local user), flushes it, renames it over the target
// and syncs the folder. Two writers never share a temporary file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "platform/files.h"

namespace eng {

namespace {

WriteFault& fault_hook() {
  static WriteFault hook;
  return hook;
}

// The injected failure of this step, or 0.
int injected(WriteStep step, const std::string& path) {
  const WriteFault& hook = fault_hook();
  return hook ? hook(step, path) : 0;
}

std::string describe_non_regular(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

bool write_all(int fd, const char* p, size_t n, const std::string& path) {
  if (int e = injected(WriteStep::Write, path)) {
    errno = e;
    return false;
  }
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 12;  // hex digits

std::string random_suffix() {
  uint8_t bytes[kTempSuffixLength / 2];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's source the name need only differ from its neighbours'.
    static uint64_t counter = 0;
    uint64_t v = (static_cast<uint64_t>(::getpid()) << 24) ^ ++counter ^ static_cast<uint64_t>(::time(nullptr));
    for (auto& b : bytes) b = static_cast<uint8_t>(v), v >>= 8;
  }
  static const char* kHex = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) s += kHex[b >> 4], s += kHex[b & 15];
  return s;
}

// "<name>.tmp-<12 hex digits>": what write_file_atomic leaves behind when a run dies mid-save.
bool is_stray_temp(const std::string& name) {
  const size_t at = name.rfind(kTempInfix);
  if (at == std::string::npos || at == 0 || name.size() - at - std::strlen(kTempInfix) != kTempSuffixLength)
    return false;
  for (size_t i = at + std::strlen(kTempInfix); i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

}  // namespace

void set_write_fault(WriteFault hook) {
  fault_hook() = std::move(hook);
}

// ---------------------------------------------------------------- reads

FileRead read_file(const std::string& path, size_t max_bytes, std::string& out) {
  out.clear();
  FileRead r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.absent = errno == ENOENT;
    r.why = std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.why = describe_non_regular(st.st_mode);
  } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    r.too_large = true;
    r.why = fmt::format("it is larger than {} bytes ({} bytes)", max_bytes, st.st_size);
  } else {
    // The size stat gives is only a start: files under /proc say 0, and a file may grow as it is read.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    r.ok = true;
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        r.ok = false;
        r.why = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      if (out.size() + static_cast<size_t>(n) > max_bytes) {
        r.ok = false;
        r.too_large = true;
        r.why = fmt::format("it is larger than {} bytes", max_bytes);
        break;
      }
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (!r.ok) out.clear();
  return r;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

int rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a second link fails just the same when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// ---------------------------------------------------------------- atomic replace

bool write_file_atomic(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string tmp;
  int fd = -1;
  if (int e = injected(WriteStep::Create, path)) {
    errno = e;
  } else {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      tmp = path + kTempInfix + random_suffix();
      fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) {
    log::error(fmt::format("files: cannot create a temporary file beside {}: {}", path, std::strerror(errno)));
    return false;
  }
  bool ok = write_all(fd, bytes.data(), bytes.size(), path);
  if (ok) {
    if (int e = injected(WriteStep::Sync, path)) errno = e, ok = false;
  }
  ok = ok && ::fsync(fd) == 0;
  const int saved = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    log::error(fmt::format("files: cannot write {}: {}", tmp, std::strerror(saved ? saved : errno)));
    ::unlink(tmp.c_str());
    return false;
  }
  int renamed = injected(WriteStep::Rename, path);
  if (renamed == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) renamed = errno;
  if (renamed != 0) {
    log::error(fmt::format("files: cannot rename {} over {}: {}", tmp, path, std::strerror(renamed)));
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is durable only once the folder is synced.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// ---------------------------------------------------------------- appended lines

AppendFile::~AppendFile() {
  close();
}

bool AppendFile::open(const std::string& path, std::string* why) {
  close();
  path_ = path;
  const int flags = O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Read access too, to see how the file ends; a file we may only write to is appended to as it is.
  int fd = ::open(path.c_str(), O_RDWR | flags, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | flags, 0644);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (why) *why = S_ISREG(st.st_mode) ? std::strerror(errno) : describe_non_regular(st.st_mode);
    ::close(fd);
    return false;
  }
  // A line cut off by an earlier run (a full disk, a kill) is left as it is;
  // what comes now starts on a line of its own.
  char last = '\n';
  if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
  needs_break_ = last != '\n';
  fd_ = fd;
  return true;
}

bool AppendFile::write_line(const std::string& line, std::string* why) {
  if (fd_ < 0) {
    if (why) *why = "the file is not open";
    return false;
  }
  std::string text;
  text.reserve(line.size() + 2);
  if (needs_break_) text += '\n';
  text += line;
  if (text.empty() || text.back() != '\n') text += '\n';
  struct stat st {};
  const bool sized = ::fstat(fd_, &st) == 0;
  if (!write_all(fd_, text.data(), text.size(), path_)) {
    const int e = errno;
    // A part of a line is worse than none: cut back what got through.
    if (sized && ::ftruncate(fd_, st.st_size) != 0)
      log::warn(fmt::format("files: a part of a line may be left at the end of {}", path_));
    if (why) *why = std::strerror(e);
    return false;
  }
  needs_break_ = false;
  return true;
}

void AppendFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------- the folder's lock

namespace {

struct FolderLock {
  std::mutex mu;
  std::string dir;
  int fd = -1;
};

FolderLock& folder_lock() {
  static FolderLock* l = new FolderLock;  // held until the process ends
  return *l;
}

void remove_stray_temps(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!is_stray_temp(name)) continue;
    const std::string path = Paths::join(dir, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace

std::string claim_data_folder(const std::string& dir) {
  FolderLock& l = folder_lock();
  std::lock_guard guard(l.mu);
  if (l.fd >= 0 && l.dir == dir) return {};
  if (l.fd >= 0) ::close(l.fd);  // the run moved to another folder
  l.fd = -1;
  l.dir = dir;
  const std::string file = Paths::join(dir, kLockFileName);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A folder we cannot write to cannot be saved into either; nothing to guard.
    log::warn(fmt::format("files: cannot lock the data folder ({}: {}); going on without the lock", file,
                          std::strerror(errno)));
    return {};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    char pid[32] = {};
    const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    ::close(fd);
    if (e != EWOULDBLOCK) {
      log::warn(fmt::format("files: cannot lock {}: {}; going on without the lock", file, std::strerror(e)));
      return {};
    }
    std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    const bool numeric = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
    return fmt::format("the data folder {} is in use by another Quillane game{}; close it first, or give "
                       "this one another folder with --data-dir",
                       dir, numeric ? fmt::format(" (process {})", holder) : std::string());
  }
  const std::string me = fmt::format("{}\n", ::getpid());
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.data(), me.size(), 0) < 0)
    log::warn(fmt::format("files: cannot note this process in {}", file));
  l.fd = fd;
  // No other game writes here now: temporary files left by a run that died mid-save can go.
  remove_stray_temps(dir);
  return {};
}

}  // namespace eng
