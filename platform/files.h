// Files: the persistent data folder and the cache folder (XDG base
// directories on Linux; --data-dir puts both under one folder), PNG encoding
// and decoding, and the diagnostic log, which the player never sees.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sprite.h"

namespace eng {

class Paths {
 public:
  // Sets both folders under dir (created when missing).
  static void use_data_dir(const std::string& dir);
  // From XDG_DATA_HOME / XDG_CACHE_HOME (absolute values only) or ~/.local/share, ~/.cache.
  static void use_platform_dirs();
  static const std::string& persistent_data();  // created when missing
  static const std::string& temporary_cache();  // created when missing
  static std::string join(const std::string& dir, const std::string& file);
  // Empty when this run holds the data folder; else why not (another game uses it).
  static const std::string& data_folder_in_use();
  // A file the game ships, in the data folder of platform/data_path.h.
  static std::string asset(const std::string& name);
};

namespace png {
// Largest picture decoded: 4096 on a side, 16 million pixels in all.
inline constexpr int kMaxSide = 4096;
inline constexpr long kMaxPixels = 16'000'000;
std::optional<Bitmap> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<Bitmap> read_file(const std::string& path, std::string* error = nullptr);
std::vector<uint8_t> encode(const Bitmap& bmp);
bool write_file(const std::string& path, const Bitmap& bmp);  // atomic replace
}  // namespace png

// Largest file read, by kind (file_io.cpp).
namespace limits {
inline constexpr size_t kStore = 1u << 20;          // the preference store file
inline constexpr size_t kRoster = 256u << 10;       // the robot roster
inline constexpr size_t kDeviceId = 256;            // "device-id" and the machine id
inline constexpr size_t kSettings = 4096;           // window.json
inline constexpr size_t kPicture = 128u << 20;      // a PNG (16 million pixels compress far smaller)
inline constexpr size_t kScript = 16u << 20;        // a headless script
inline constexpr size_t kSystem = 1u << 20;         // a /proc file
}  // namespace limits

struct FileRead {
  bool ok = false;
  bool absent = false;     // no file at all (the usual first-run case)
  bool too_large = false;  // a regular file past the limit
  std::string why;      // when not ok: "it is a pipe, not a regular file", the system's error ...
  explicit operator bool() const { return ok; }
};
// Every file the game reads comes through here: opened without blocking,
// checked to be a regular file, read to its end but never past max_bytes.
FileRead read_file(const std::string& path, size_t max_bytes, std::string& out);

// Temporary file of a fresh name in the same folder (created exclusively,
// never through a link), flushed, renamed over, folder synced.
bool write_file_atomic(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// Renames from to to unless something is at to already (a kept copy is never
// overwritten); 0, or the errno (EEXIST when to is taken).
int rename_without_replacing(const std::string& from, const std::string& to);

// A file that grows by whole lines (the hand history). Opened for appending
// without blocking, regular files only; a file whose last line was cut off
// gets a line break first. A line that cannot be written whole is cut back.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();
  bool open(const std::string& path, std::string* why);
  bool write_line(const std::string& line, std::string* why);  // a line break is added when missing
  void close();
  bool is_open() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
  bool needs_break_ = false;
};

// The data folder's advisory lock: one game a folder. Taken when the folders
// are set and held until they move or the process ends. Empty when this
// process holds it (or the folder cannot hold a lock file); else the message.
inline constexpr const char* kLockFileName = "quillane.lock";
std::string claim_data_folder(const std::string& dir);

// Tests: called before each step of every write; a non-zero errno fails the
// step as the system would. Empty: no faults.
enum class WriteStep { Create, Write, Sync, Rename };
using WriteFault = std::function<int(WriteStep step, const std::string& target)>;
void set_write_fault(WriteFault hook);

// Diagnostic log: stderr (quiet unless QUILLANE_LOG is set or a sink is set) and a log file
// in the cache folder. Tests can capture lines.
namespace log {
void info(const std::string& line);
void warn(const std::string& line);
void error(const std::string& line);
// Every line logged since the last take, for tests.
std::vector<std::string> take_captured();
// Text from outside (a script line, a stored value) as a message may echo
// it: control bytes escaped (\n, \t, \x1b), cut after max_bytes at a
// character boundary with the count of what was left out.
std::string printable(std::string_view text, size_t max_bytes = 300);
}  // namespace log

}  // namespace eng
