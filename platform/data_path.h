// The folder of the files the game ships (the robot roster). One folder
// serves the whole run, so an installed game never mixes in files of a
// source tree it happens to have been built from:
//   1. QUILLANE_DATA_DIR, when set and not empty (development, tests);
//   2. the installed layout beside the executable, <its folder>/../share/games/quillane
//      (/usr/games/quillane reads /usr/share/games/quillane), when that folder exists;
//   3. the build's configured folder: the source tree's assets/ unless
//      -DQUILLANE_DATA_PATH says otherwise.
#pragma once
#include <string>

namespace eng {

struct DataDirInputs {
  std::string env;         // QUILLANE_DATA_DIR ("" when unset)
  std::string exe_dir;     // folder of the running executable ("" when unknown)
  std::string from_exe;    // installed data folder relative to exe_dir
  std::string configured;  // the build's folder
};

struct DataDirChoice {
  std::string dir;
  const char* why;  // for the log line
};

DataDirChoice ChooseDataDir(const DataDirInputs& in);

// The rule above with this process's environment, executable and build;
// logs the folder the first time (and whenever it changes).
std::string DataDir();

// The build's configured folder (rule 3).
const char* ConfiguredDataDir();

}  // namespace eng
