// Entry point: reads the command line and runs the window, a headless
// script or the simulator. Exit codes: 0 done, 1 a script expectation
// failed, 2 the command line or the script could not be understood.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "game/options.h"
#include "headless/runner.h"
#include "headless/simulator.h"
#include "platform/files.h"
#include "quillane_version.h"

#if defined(QUILLANE_HAVE_DESKTOP) && __has_include("desktop/desktop.h")
#include "desktop/desktop.h"
#define QUILLANE_DESKTOP_ENTRY 1
#endif

namespace {

// The window applies the shared options itself (data folders, seed, history).
int RunWindow(const eng::AppOptions& options) {
#ifdef QUILLANE_DESKTOP_ENTRY
  return eng_desktop::RunDesktop(options);
#else
  (void)options;
  std::fprintf(stderr, "quillane: this build has no window; try --headless or --sim (see --help)\n");
  return 2;
#endif
}

int RunHeadless(const eng::AppOptions& options) {
  // The script is read before the game starts, so a wrong file name costs nothing.
  std::string script;
  if (eng::FileRead r = eng::read_file(options.script, eng::limits::kScript, script); !r) {
    std::fprintf(stderr, "quillane: cannot read the script %s: %s\n", options.script.c_str(), r.why.c_str());
    return 2;
  }
#ifdef QUILLANE_DESKTOP_ENTRY
  // Lends the headless run a renderer for screenshots when SDL's offscreen driver starts.
  eng_desktop::InstallHeadlessHooks();
#endif
  eng::HarnessOptions h;
  h.seed = options.seed.value_or(1);
  h.data_dir = options.data_dir;
  h.history = options.history;
  h.defer_boot = true;  // the script's leading setup lines (clock, network ...) are for the launch
  h.open_table = false;  // a script opens on the splash, as the window does
  h.launch = true;
  eng::Harness harness(h);
  eng::RunResult r = harness.run_script(script);
  if (!r.message.empty()) std::fprintf(stderr, "quillane: %s\n", r.message.c_str());
  return r.code;
}

}  // namespace

int main(int argc, char** argv) {
  // --version anywhere wins, as with most programs: nothing else is read.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quillane %s\n", eng::kVersion);
      return 0;
    }
  }
  eng::ParseResult parsed = eng::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "quillane: %s\nTry 'quillane --help'.\n", eng::log::printable(parsed.error, 400).c_str());
    return 2;
  }
  const eng::AppOptions& o = parsed.options;
  switch (o.mode) {
    case eng::RunMode::Help:
      std::fputs(eng::UsageText().c_str(), stdout);
      return 0;
    case eng::RunMode::Headless:
      return RunHeadless(o);
    case eng::RunMode::Sim:
      return eng::RunSimulator(o, std::cout);
    case eng::RunMode::Desktop:
      break;
  }
  return RunWindow(o);
}
