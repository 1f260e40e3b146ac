// Folders (XDG rules, --data-dir), atomic writes, the shipped-data folder and the log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/data_path.h"
#include "platform/files.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FilesTest : public TempDir {
 protected:
  void TearDown() override {
    eng::Paths::use_data_dir(dir_ + "/after");  // never leave the real home in use
    TempDir::TearDown();
  }
};

TEST_F(FilesTest, XdgFoldersAreUsedOnlyWhenAbsolute) {
  struct Case {
    std::optional<std::string> data, cache;
    std::string want_data, want_cache;
  };
  const std::string home = dir_ + "/home";
  const Case cases[] = {
      {std::nullopt, std::nullopt, home + "/.local/share/quillane", home + "/.cache/quillane"},
      {"", "", home + "/.local/share/quillane", home + "/.cache/quillane"},
      {"relative/data", "./cache", home + "/.local/share/quillane", home + "/.cache/quillane"},
      {dir_ + "/xd", dir_ + "/xc", dir_ + "/xd/quillane", dir_ + "/xc/quillane"},
      {dir_ + "/xd", "rel", dir_ + "/xd/quillane", home + "/.cache/quillane"},
  };
  EnvVar h("HOME", home);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want_data + " " + c.want_cache);
    EnvVar d("XDG_DATA_HOME", c.data), k("XDG_CACHE_HOME", c.cache);
    eng::Paths::use_platform_dirs();
    EXPECT_EQ(eng::Paths::persistent_data(), c.want_data);
    EXPECT_EQ(eng::Paths::temporary_cache(), c.want_cache);
    EXPECT_TRUE(std::filesystem::is_directory(c.want_data));
    EXPECT_TRUE(std::filesystem::is_directory(c.want_cache));
  }
}

TEST_F(FilesTest, DataDirHoldsBothFoldersAndTheLog) {
  eng::Paths::use_data_dir(dir_ + "/run");
  EXPECT_EQ(eng::Paths::persistent_data(), dir_ + "/run/data");
  EXPECT_EQ(eng::Paths::temporary_cache(), dir_ + "/run/cache");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/run/data"));

  eng::log::warn("a line for the file");
  std::string text;
  ASSERT_TRUE(eng::read_file(dir_ + "/run/cache/quillane.log", eng::limits::kSystem, text));
  EXPECT_NE(text.find("warn: a line for the file"), std::string::npos);

  // A folder removed under the game's feet is made again when asked for.
  std::filesystem::remove_all(dir_ + "/run/data");
  EXPECT_TRUE(std::filesystem::is_directory(eng::Paths::persistent_data()));
}

// A pipe at the log's name must not hang the start; the log then goes to the capture alone.
TEST_F(FilesTest, APipeAtTheLogsNameDoesNotHangTheStart) {
  std::filesystem::create_directories(dir_ + "/run/cache");
  ASSERT_EQ(mkfifo((dir_ + "/run/cache/quillane.log").c_str(), 0644), 0);
  eng::Paths::use_data_dir(dir_ + "/run");
  eng::log::take_captured();
  eng::log::warn("still logged");
  EXPECT_EQ(eng::log::take_captured(), (std::vector<std::string>{"warn: still logged"}));
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ + "/run/cache/quillane.log"));
}

TEST_F(FilesTest, LogCapturesEveryLevelInOrder) {
  eng::log::take_captured();
  eng::log::info("one");
  eng::log::warn("two");
  eng::log::error("three");
  EXPECT_EQ(eng::log::take_captured(), (std::vector<std::string>{"info: one", "warn: two", "error: three"}));
  EXPECT_TRUE(eng::log::take_captured().empty());
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFiles) {
  const std::string path = file("f.txt");
  ASSERT_TRUE(eng::write_file_atomic(path, "first"));
  ASSERT_TRUE(eng::write_file_atomic(path, std::string("sec\0ond", 7)));
  std::string text;
  ASSERT_TRUE(eng::read_file(path, 100, text));
  EXPECT_EQ(text, std::string("sec\0ond", 7));
  EXPECT_EQ(files_starting("f.txt"), (std::vector<std::string>{"f.txt"}));  // no temporary left

  EXPECT_FALSE(eng::write_file_atomic(file("missing/f.txt"), "x"));
  EXPECT_TRUE(eng::read_file(file("missing.txt"), 100, text).absent);
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(eng::file_exists(file("missing.txt")));
}

TEST_F(FilesTest, AssetsComeFromOneDataFolder) {
  write_bytes(file("robots.json"), "[]");
  {
    EnvVar a("QUILLANE_DATA_DIR", dir_);
    EXPECT_EQ(eng::Paths::asset("robots.json"), file("robots.json"));
    // A file the folder lacks is not looked for elsewhere: the reader's error names this folder.
    EXPECT_EQ(eng::Paths::asset("no-such-asset"), file("no-such-asset"));
    const auto lines = eng::log::take_captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("data: shipped files from " + dir_ + " (QUILLANE_DATA_DIR)") != std::string::npos;
    }));
  }
  // A test program runs in the build tree: no installed data beside it.
  EnvVar a("QUILLANE_DATA_DIR", std::nullopt);
  EXPECT_EQ(eng::ConfiguredDataDir(), std::string(QUILLANE_SOURCE_DIR) + "/assets");
  EXPECT_EQ(eng::Paths::asset("robots.json"), std::string(QUILLANE_SOURCE_DIR) + "/assets/robots.json");
}

TEST_F(FilesTest, DataFolderRule) {
  // An installed tree: <prefix>/games/quillane beside <prefix>/share/games/quillane/.
  std::filesystem::create_directories(file("usr/games"));
  std::filesystem::create_directories(file("usr/share/games/quillane"));
  std::filesystem::create_directories(file("bare/games"));
  std::filesystem::create_directories(file("odd/share/games"));
  write_bytes(file("odd/share/games/quillane"), "");  // a file where the folder should be
  const std::string rel = "../share/games/quillane";
  struct Case {
    std::string env, exe_dir, want;
  };
  const Case cases[] = {
      {"/env/data", file("usr/games"), "/env/data"},  // the variable always wins
      {"", file("usr/games"), file("usr/share/games/quillane")},
      {"", file("usr/games/"), file("usr/share/games/quillane")},
      {"", file("bare/games"), "/configured"},  // nothing installed beside it: a build tree
      {"", file("odd/games"), "/configured"},
      {"", "", "/configured"},  // the executable's folder is unknown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env + " | " + c.exe_dir);
    EXPECT_EQ(eng::ChooseDataDir({c.env, c.exe_dir, rel, "/configured"}).dir, c.want);
  }
}

TEST(PathsJoin, OneSlashBetween) {
  EXPECT_EQ(eng::Paths::join("/a", "b"), "/a/b");
  EXPECT_EQ(eng::Paths::join("/a/", "b"), "/a/b");
  EXPECT_EQ(eng::Paths::join("", "b"), "b");
}

}  // namespace
}  // namespace storetest
