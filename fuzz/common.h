// Shared by the fuzz targets: the input as text, a scratch folder of the
// process's own, and checks that stop the run with a message when one of the
// parser's promises breaks (libFuzzer keeps the input that did it).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

#define FUZZ_CHECK(cond, what)                                                            \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace fuzz {

// A file the game wrote, read back whole (a fuzz input is never larger).
inline bool ReadBack(const std::string& path, std::string& out) {
  return eng::read_file(path, eng::limits::kScript, out).ok;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A fresh folder for this process, under /dev/shm where there is one (the
// game syncs what it writes, which costs nothing there), removed at exit.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "quillane-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("fuzz: mkdtemp");
      std::abort();
    }
    static std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }();
  return dir;
}

// Empties a folder (made when missing), so every input starts from the same files.
inline void Clear(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
}

// The game logs every bad input it meets; the targets read none of it.
inline void DropLog() {
  eng::log::take_captured();
}

}  // namespace fuzz
