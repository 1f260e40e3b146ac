// The quillane executable's command line end to end: exit codes and messages
// of a bad option, a bad script line and a failed expectation, --version, and
// the simulator's summary line.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "quillane_version.h"

namespace {

struct AppRun {
  int code = -1;
  std::string out;  // stdout and stderr together
};

// env: "NAME=value" set for the run only. A run that hangs is cut off after a minute.
AppRun Quillane(const std::string& args, const std::string& env = "") {
  const std::string cmd =
      env + " timeout 60 " + std::string(QUILLANE_BINARY_DIR) + "/quillane " + args + " 2>&1";
  AppRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quillane-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Script(const std::string& text) {
    auto f = dir_ / "s.txt";
    std::ofstream(f) << text;
    return f.string();
  }
  std::string Data() const { return (dir_ / "data").string(); }
  std::filesystem::path dir_;
};

TEST_F(AppTest, CommandLineErrorsExit2) {
  AppRun r = Quillane("--frobnicate");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("unknown option '--frobnicate'"), std::string::npos) << r.out;
  EXPECT_EQ(Quillane("--headless").code, 2);
  EXPECT_EQ(Quillane("--headless --script " + (dir_ / "missing.txt").string()).code, 2);
  r = Quillane("--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--sim N"), std::string::npos);
}

TEST_F(AppTest, VersionIsTheProjectVersion) {
  // Alone or among other options (which are then not read), and nothing else printed.
  for (const char* args : {"--version", "--sim 5 --version", "--version --frobnicate"}) {
    SCOPED_TRACE(args);
    AppRun r = Quillane(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("quillane ") + eng::kVersion + "\n");
  }
}

TEST_F(AppTest, ScriptOutcomes) {
  const std::string data = " --data-dir " + Data();
  AppRun r = Quillane("--headless --script " + Script("# start\nadvance 1\nwiggle Play\n") + data);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("line 3:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("wiggle Play"), std::string::npos) << r.out;

  // A script opens on the splash; the lobby's Classic button leads to a table.
  const std::string to_table = "advance 2.5\ntap ClassicBtn\nadvance 1.5\n";
  r = Quillane("--headless --script " + Script(to_table + "expect-text Play/RoundText Round : 9/9\n") + data);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("line 4: expect-text Play/RoundText: expected \"Round : 9/9\", found"),
            std::string::npos)
      << r.out;

  const auto hist = dir_ / "h.jsonl";
  r = Quillane("--headless --script " +
               Script("expect-active Splash/logoObj true\n" + to_table + "dump Play/RoundText\nprefs\n") + data +
               " --history " + hist.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(hist)) << "the history is open from the start";
  auto nl = r.out.find('\n');
  ASSERT_NE(nl, std::string::npos);
  auto dump = nlohmann::json::parse(r.out.substr(0, nl), nullptr, false);
  EXPECT_EQ(dump["path"], "Play/RoundText") << r.out;
}

TEST_F(AppTest, SimPrintsItsSummary) {
  auto hist = (dir_ / "h.jsonl").string();
  AppRun r = Quillane("--sim 2 --rounds 1 --seed 5 --history " + hist);
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["tables"], 2);
  EXPECT_EQ(j["rounds"], 2);
  EXPECT_TRUE(j.contains("seconds"));
  EXPECT_TRUE(j.contains("tables_per_second"));
  std::ifstream in(hist);
  int lines = 0;
  for (std::string l; std::getline(in, l);) ++lines;
  EXPECT_EQ(lines, 4);  // a round and a table line per table
}

// Files the run cannot use end it with exit code 3 and a message naming them,
// at once: a history that is not a regular file (or a full one), a script
// that is a pipe or a device, a robot roster that seats nobody.
TEST_F(AppTest, FilesTheRunCannotUseEndItWithAMessage) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  std::ofstream(dir_ / "robots.json") << "not a roster";
  const std::string fifo = (dir_ / "fifo").string(), data = " --data-dir " + Data();
  const std::string to_table = Script("advance 2.5\ntap ClassicBtn\nadvance 7\n");
  struct Case {
    const char* what;
    std::string args;
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"sim, history on a full device", "--sim 1 --history /dev/full", 3, "/dev/full"},
      {"headless, history on a full device", "--headless --script " + to_table + data + " --history /dev/full", 3,
       "it is a device"},
      {"sim, history a pipe", "--sim 1 --history " + fifo, 3, "it is a pipe"},
      {"script a pipe", "--headless --script " + fifo + data, 2, "it is a pipe"},
      {"script /dev/zero", "--headless --script /dev/zero" + data, 2, "it is a device"},
      {"roster unusable, headless", "--headless --script " + to_table + data, 3, "robot roster"},
      {"roster unusable, sim", "--sim 1", 3, "robot roster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool roster = std::string(c.what).find("roster") != std::string::npos;
    AppRun r = Quillane(c.args, roster ? "QUILLANE_DATA_DIR=" + dir_.string() : "");
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
  }
}

// One game a data folder: a second one (window, script or simulator) says so
// and exits 3 without touching the folder; once the first ends it may start.
TEST_F(AppTest, SecondGameOnAFolderIsRefused) {
  const std::string folder = Data() + "/data";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(eng::claim_data_folder(folder), "");  // this test plays the first game
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = listing();
  const std::string script = Script("advance 2.5\n"), hist = (dir_ / "h.jsonl").string();
  for (const std::string& mode : std::vector<std::string>{"--sim 1", "--headless --script " + script, ""}) {
    SCOPED_TRACE(mode);
    AppRun r = Quillane(mode + " --data-dir " + Data() + " --history " + hist);
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("is in use by another Quillane game (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(listing(), before);
    EXPECT_FALSE(std::filesystem::exists(hist));
  }
  eng::claim_data_folder((dir_ / "elsewhere").string());  // the first game ends
  EXPECT_EQ(Quillane("--headless --script " + script + " --data-dir " + Data()).code, 0);
}

// A saved window of 16384x16384 opens (and is saved back) no larger than the
// display's usable area; SDL's off-screen driver stands in for a display.
TEST_F(AppTest, WindowOpensWithinTheDisplay) {
  std::filesystem::create_directories(Data() + "/data");
  std::ofstream(Data() + "/data/window.json") << R"({"width":16384,"height":16384,"fullscreen":false})";
  AppRun r = Quillane("--data-dir " + Data(),
                      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUILLANE_EXIT_AFTER_FIRST_FRAME=1");
  if (r.code == 2 && r.out.find("no window") != std::string::npos) GTEST_SKIP() << "a build without the window";
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(Data() + "/data/window.json");
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_LT(j["width"].get<int>(), 16384);
  EXPECT_LT(j["height"].get<int>(), 16384);
  EXPECT_GE(j["width"].get<int>(), 480);
}

}  // namespace
