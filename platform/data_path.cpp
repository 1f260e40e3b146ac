// The shipped-data folder: see data_path.h for the rule.
#include "platform/data_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/files.h"

#ifndef QUILLANE_DATA_PATH
#error "the build sets QUILLANE_DATA_PATH (the configured data folder)"
#endif
#ifndef QUILLANE_DATA_FROM_BINDIR
#error "the build sets QUILLANE_DATA_FROM_BINDIR (the installed data folder relative to the executable)"
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {

bool is_dir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the link the kernel keeps to the running binary; an empty result makes ChooseDataDir skip
// the installed folder.
std::string exe_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

}  // namespace

DataDirChoice ChooseDataDir(const DataDirInputs& in) {
  // The environment's folder is returned without a check that it exists, so a mistyped one does
  // not fall through to the later rules.
  if (!in.env.empty()) return {in.env, "QUILLANE_DATA_DIR"};
  if (!in.exe_dir.empty() && !in.from_exe.empty()) {
    // Folds the ".." away by text alone: /usr/games with ../share/games/quillane becomes
    // /usr/share/games/quillane.
    const std::string installed = (fs::path(in.exe_dir) / in.from_exe).lexically_normal().string();
    if (is_dir(installed)) return {installed, "installed beside the executable"};
  }
  return {in.configured, "the build's data folder"};
}

const char* ConfiguredDataDir() { return QUILLANE_DATA_PATH; }

// The choice is made afresh on each call, so a changed environment takes effect; the lock guards
// only the record of the folder last logged.
std::string DataDir() {
  DataDirInputs in;
  if (const char* env = std::getenv("QUILLANE_DATA_DIR")) in.env = env;
  in.exe_dir = exe_dir();
  in.from_exe = QUILLANE_DATA_FROM_BINDIR;
  in.configured = QUILLANE_DATA_PATH;
  DataDirChoice c = ChooseDataDir(in);

  static std::mutex mu;
  static std::string logged;
  std::lock_guard<std::mutex> lock(mu);
  if (c.dir != logged) {
    logged = c.dir;
    log::info("data: shipped files from " + c.dir + " (" + c.why + ")");
  }
  return c.dir;
}

}  // namespace eng
