// The quillane executable's command line end to end: exit codes and messages
// of a bad option, a bad script line and a failed expectation, and the
// simulator's summary line.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct AppRun {
  int code = -1;
  std::string out;  // stdout and stderr together
};

AppRun Quillane(const std::string& args) {
  const std::string cmd = std::string(QUILLANE_BINARY_DIR) + "/quillane " + args + " 2>&1";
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

}  // namespace
