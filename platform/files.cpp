// Files: the data and cache folders, PNG through libpng, and the diagnostic
// log (whole-file reads, atomic writes and the folder's lock: file_io.cpp). The log keeps a capture buffer
// (bounded) for tests, echoes to stderr on request and appends to
// "quillane.log" in the cache folder once the folders are known.
#include "platform/files.h"

#include "platform/data_path.h"

#include <fcntl.h>
#include <png.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <span>

#include <fmt/format.h>

namespace eng {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- log

namespace {

// Shared by the log functions: mu guards captured and file. The environment is read once, when the
// state is first built, so setting QUILLANE_LOG later changes nothing; a set variable turns the
// echo on even when its value is empty.
struct LogState {
  std::mutex mu;
  std::deque<std::string> captured;
  bool echo = std::getenv("QUILLANE_LOG") != nullptr;
  // Null until open_log_file succeeds; until then lines reach only the capture buffer and, if
  // asked for, stderr.
  FILE* file = nullptr;
};

// Lines kept for take_captured(); older ones drop off so a long run stays small.
constexpr size_t kMaxCaptured = 10000;
// A log file larger than this at start-up is moved to quillane.log.1.
constexpr off_t kMaxLogBytes = 1 << 20;

LogState& log_state() {
  static LogState* s = new LogState;  // never destroyed: logging may run during static teardown
  return *s;
}

// Called by set_dirs once the cache folder is made. A failure leaves file null, and emit goes on
// without it.
void open_log_file(const std::string& cache_dir) {
  LogState& s = log_state();
  const std::string path = cache_dir + "/quillane.log";
  struct stat st {};
  // The size is checked only here, so the log may outgrow the limit during a run. The rename
  // replaces an earlier ".1", so one old log is kept at most.
  if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxLogBytes)
    ::rename(path.c_str(), (path + ".1").c_str());
  // Without blocking, and a regular file only: a pipe at the log's name must not hang the start.
  FILE* f = nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd >= 0) {
    // After fdopen the stream owns the descriptor and fclose closes it; it is closed by hand only
    // when no stream was made.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = ::fdopen(fd, "a");
    if (!f) ::close(fd);
  }
  std::lock_guard lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = f;
}

// One lock spans all the outputs, so lines from several threads keep the same order in each. The
// time stamp goes to the file alone; the captured text is just "warn: ...". The mutex is not
// recursive: nothing called under it may log.
void emit(const char* level, const std::string& line) {
  LogState& s = log_state();
  std::string text = fmt::format("{}: {}", level, line);
  std::lock_guard lock(s.mu);
  if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
  if (s.file) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(s.file, "%s %s\n", stamp, text.c_str());
    // Flushed per line, so a run that dies later still leaves its last messages in the file.
    std::fflush(s.file);
  }
  // The text is moved away here, so this must come after the echo and the file write.
  s.captured.push_back(std::move(text));
  if (s.captured.size() > kMaxCaptured) s.captured.pop_front();
}

}  // namespace

namespace log {
void info(const std::string& line) {
  emit("info", line);
}
void warn(const std::string& line) {
  emit("warn", line);
}
void error(const std::string& line) {
  emit("error", line);
}

// Hands over the kept lines, oldest first, and empties the buffer: a second call returns only what
// was logged in between.
std::vector<std::string> take_captured() {
  LogState& s = log_state();
  std::lock_guard lock(s.mu);
  std::vector<std::string> out(s.captured.begin(), s.captured.end());
  s.captured.clear();
  return out;
}

// Makes text fit on one log line. The limit counts bytes after escaping and may be overshot by one
// escape or character: with max_bytes 3, "ab", a newline and "cd" give "ab\n... (2 more bytes)",
// the newline written as two characters. Bytes from 0x80 up pass unchanged.
std::string printable(std::string_view text, size_t max_bytes) {
  std::string out;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Cut only before a character's first byte, never inside one.
    if (out.size() >= max_bytes && (c & 0xC0) != 0x80) break;
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  // Counts input bytes left over, not the escaped length they would have had.
  if (i < text.size()) out += fmt::format("... ({} more bytes)", text.size() - i);
  return out;
}

}  // namespace log

// ---------------------------------------------------------------- paths

namespace {

struct PathState {
  std::string data, cache;
  std::string in_use;  // the data folder's lock is another game's
  // Raised by set_dirs; while false, the first request for a folder picks the platform's defaults.
  bool set = false;
};

PathState& paths() {
  static PathState p;
  return p;
}

// A folder that exists already is no error. A failure is only logged, so callers learn of it when
// they use the folder.
void make_dirs(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) log::error(fmt::format("files: cannot create folder {}: {}", dir, ec.message()));
}

// The order matters: the data folder must exist before it can be claimed, since the lock file lies
// inside it, and the log is opened only after the claim succeeds and the cache folder exists.
void set_dirs(std::string data, std::string cache) {
  PathState& p = paths();
  p.data = std::move(data);
  p.cache = std::move(cache);
  p.set = true;
  make_dirs(p.data);
  p.in_use = claim_data_folder(p.data);
  if (!p.in_use.empty()) return;  // that game's folders: touch nothing more
  make_dirs(p.cache);
  open_log_file(p.cache);
}

// The XDG rules: a variable that is unset, empty or not an absolute path is ignored.
std::string xdg_dir(const char* var, const char* fallback_under_home) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    // HOME is no use, so ask the user database, and settle for /tmp if that has no absolute path
    // either.
    const passwd* pw = ::getpwuid(::getuid());
    home = (pw && pw->pw_dir && pw->pw_dir[0] == '/') ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/" + fallback_under_home;
}

}  // namespace

// For "/x" the folders are "/x/data" and "/x/cache". Call it before anything asks for a folder, or
// the platform's folders are created and claimed first.
void Paths::use_data_dir(const std::string& dir) {
  set_dirs(join(dir, "data"), join(dir, "cache"));
}

void Paths::use_platform_dirs() {
  set_dirs(join(xdg_dir("XDG_DATA_HOME", ".local/share"), "quillane"),
           join(xdg_dir("XDG_CACHE_HOME", ".cache"), "quillane"));
}

// The reference is to the shared state: a later change of folders changes the string behind it.
const std::string& Paths::persistent_data() {
  if (!paths().set) use_platform_dirs();
  // Made again if something removed it since (tests clear their folders).
  if (!file_exists(paths().data)) make_dirs(paths().data);
  return paths().data;
}

const std::string& Paths::temporary_cache() {
  if (!paths().set) use_platform_dirs();
  if (!file_exists(paths().cache)) make_dirs(paths().cache);
  return paths().cache;
}

// Unlike the two getters above, this does not choose folders, so the answer is empty until they
// have been set.
const std::string& Paths::data_folder_in_use() {
  return paths().in_use;
}

// An empty dir gives the bare name; adding the slash would turn it into a path from the root.
std::string Paths::join(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  if (dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

std::string Paths::asset(const std::string& name) { return join(DataDir(), name); }

// ---------------------------------------------------------------- PNG

namespace png {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Each byte is widened before the shift: as a plain int, a first byte of 0x80 or more would reach
// the sign bit. Bytes 0, 0, 1, 0 give 256.
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// State for one libpng run, handed to it as both error and I/O pointer. Reading uses data, size,
// pos, bmp and rows; writing uses out. The rows point into bmp.rgba, so that must not be resized
// once they are set.
struct Io {
  const uint8_t* data = nullptr;
  size_t size = 0, pos = 0;
  std::vector<uint8_t>* out = nullptr;
  char message[200] = {};
  Bitmap bmp;
  std::vector<png_bytep> rows;
};

// libpng requires that an error handler not return. The message is copied first, then the jump
// lands at the setjmp in read_into or write_from, which return false.
void on_error(png_structp png, png_const_charp msg) {
  Io* io = static_cast<Io*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", msg ? msg : "libpng error");
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep dst, png_size_t n) {
  Io* io = static_cast<Io*>(png_get_io_ptr(png));
  // Subtracting cannot wrap, as pos never passes size, while pos + n might. With size 100 and pos
  // 90, a request for 20 fails.
  if (io->size - io->pos < n) png_error(png, "truncated data");
  std::memcpy(dst, io->data + io->pos, n);
  io->pos += n;
}

void on_write(png_structp png, png_bytep src, png_size_t n) {
  Io* io = static_cast<Io*>(png_get_io_ptr(png));
  io->out->insert(io->out->end(), src, src + n);
}

void on_flush(png_structp) {}

// Everything between setjmp and a possible longjmp lives in *io (outside this
// frame) so nothing here is left half-updated by the jump.
bool read_into(png_structp png, png_infop info, Io* io) {
  // Zero on the first pass, nonzero when on_error jumps back; it must come before the calls that
  // may fail.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, io, on_read);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > static_cast<png_uint_32>(kMaxSide) || h > static_cast<png_uint_32>(kMaxSide) ||
      static_cast<long>(w) * static_cast<long>(h) > kMaxPixels)
    png_error(png, "picture too large");
  // Both describe the file as stored; the choices below depend on that, not on the converted
  // layout.
  const int color = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Opaque alpha is added only when the file brings none. A 4-bit gray picture is expanded to 8
  // bits, then to RGB, then gets 0xff: four bytes a pixel.
  if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Applies the conversions to info, so the row size checked next is that of the output.
  png_read_update_info(png, info);
  // The row pointers below allow exactly four bytes a pixel; a longer row would write past its
  // end.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected pixel layout");
  io->bmp.width = static_cast<int>(w);
  io->bmp.height = static_cast<int>(h);
  io->bmp.rgba.resize(static_cast<size_t>(w) * h * 4);
  io->rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) io->rows[y] = io->bmp.rgba.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, io->rows.data());
  // Reads on to the end of the PNG, so a file cut off after its pixels is still refused.
  png_read_end(png, nullptr);
  return true;
}

bool write_from(png_structp png, png_infop info, const Bitmap& bmp, Io* io) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, io, on_write, on_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bmp.width), static_cast<png_uint_32>(bmp.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bmp.height; ++y)
    png_write_row(png, bmp.rgba.data() + static_cast<size_t>(y) * bmp.width * 4);
  png_write_end(png, nullptr);
  return true;
}

void set_error(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

namespace {

std::optional<Bitmap> decode_bytes(std::span<const uint8_t> bytes, std::string* error) {
  // Signature and header first: the declared size decides before anything is allocated.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    set_error(error, "not a PNG file (bad signature)");
    return std::nullopt;
  }
  // 33 is the signature (8), length (4), type (4), header data (13) and checksum (4); width and
  // height sit at offsets 16 and 20.
  if (bytes.size() < 33 || be32(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    set_error(error, "truncated or missing PNG header");
    return std::nullopt;
  }
  const uint32_t w = be32(bytes.data() + 16), h = be32(bytes.data() + 20);
  if (w == 0 || h == 0) {
    set_error(error, "PNG declares an empty picture");
    return std::nullopt;
  }
  if (w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide) ||
      static_cast<uint64_t>(w) * h > static_cast<uint64_t>(kMaxPixels)) {
    set_error(error, fmt::format("PNG of {}x{} refused: larger than {} on a side or {} pixels", w, h,
                                 kMaxSide, kMaxPixels));
    return std::nullopt;
  }

  Io io;
  io.data = bytes.data();
  io.size = bytes.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, on_error, on_warning);
  if (!png) {
    set_error(error, "libpng could not start");
    return std::nullopt;
  }
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (info) {
    // The resizes in read_into can throw; catching here lets the libpng structures be freed below.
    try {
      ok = read_into(png, info, &io);
    } catch (const std::bad_alloc&) {
      std::snprintf(io.message, sizeof io.message, "out of memory");
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) {
    set_error(error, fmt::format("bad PNG data: {}", io.message[0] ? io.message : "unknown error"));
    return std::nullopt;
  }
  return std::move(io.bmp);
}

}  // namespace

std::optional<Bitmap> decode(const std::vector<uint8_t>& bytes, std::string* error) {
  return decode_bytes({bytes.data(), bytes.size()}, error);
}

// Here read_file means this namespace's own, hence the eng:: on the whole-file read. The size
// limit applies before decoding, and errors are prefixed with the path.
std::optional<Bitmap> read_file(const std::string& path, std::string* error) {
  std::string text;
  if (FileRead r = eng::read_file(path, limits::kPicture, text); !r) {
    set_error(error, fmt::format("cannot read {}: {}", path, r.why));
    return std::nullopt;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string why;
  auto bmp = decode_bytes(bytes, &why);
  if (!bmp) set_error(error, fmt::format("{}: {}", path, why));
  return bmp;
}

// An empty result means failure: silently when the pixel count does not match the size, with a
// logged error when libpng fails. Bytes already written are then dropped.
std::vector<uint8_t> encode(const Bitmap& bmp) {
  std::vector<uint8_t> out;
  if (bmp.width <= 0 || bmp.height <= 0 ||
      bmp.rgba.size() != static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height) * 4)
    return out;
  Io io;
  io.out = &out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, on_error, on_warning);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (info) {
    try {
      ok = write_from(png, info, bmp, &io);
    } catch (const std::bad_alloc&) {
    }
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) {
    log::error(fmt::format("png: cannot encode a {}x{} picture: {}", bmp.width, bmp.height, io.message));
    return {};
  }
  return out;
}

bool write_file(const std::string& path, const Bitmap& bmp) {
  std::vector<uint8_t> bytes = encode(bmp);
  // Stops before the file is touched, so a failed encode leaves an existing picture in place.
  if (bytes.empty()) return false;
  return write_file_atomic(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace png

}  // namespace eng
