// Files: the persistent data folder and the cache folder (XDG base
// directories on Linux; --data-dir puts both under one folder), PNG encoding
// and decoding, and the diagnostic log, which the player never sees.
#pragma once
#include <optional>
#include <string>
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
  // A file the game ships in assets/ (next to the executable's source tree or installed beside it).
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

bool read_file(const std::string& path, std::vector<uint8_t>& out);
bool read_text(const std::string& path, std::string& out);
// Temporary file in the same folder, flushed, renamed over, folder synced.
bool write_file_atomic(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Diagnostic log: stderr (quiet unless QUILLANE_LOG is set or a sink is set) and a log file
// in the cache folder. Tests can capture lines.
namespace log {
void info(const std::string& line);
void warn(const std::string& line);
void error(const std::string& line);
// Every line logged since the last take, for tests.
std::vector<std::string> take_captured();
}  // namespace log

}  // namespace eng
