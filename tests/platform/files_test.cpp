// Folders (XDG rules, --data-dir), atomic writes, asset lookup and the log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>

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
  ASSERT_TRUE(eng::read_text(dir_ + "/run/cache/quillane.log", text));
  EXPECT_NE(text.find("warn: a line for the file"), std::string::npos);

  // A folder removed under the game's feet is made again when asked for.
  std::filesystem::remove_all(dir_ + "/run/data");
  EXPECT_TRUE(std::filesystem::is_directory(eng::Paths::persistent_data()));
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
  ASSERT_TRUE(eng::read_text(path, text));
  EXPECT_EQ(text, std::string("sec\0ond", 7));
  EXPECT_EQ(files_starting("f.txt"), (std::vector<std::string>{"f.txt"}));  // no temporary left

  EXPECT_FALSE(eng::write_file_atomic(file("missing/f.txt"), "x"));
  EXPECT_FALSE(eng::read_text(file("missing.txt"), text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(eng::file_exists(file("missing.txt")));
}

TEST_F(FilesTest, AssetsComeFromTheOverrideFolderFirst) {
  write_bytes(file("robots.json"), "[]");
  {
    EnvVar a("QUILLANE_ASSETS", dir_);
    EXPECT_EQ(eng::Paths::asset("robots.json"), file("robots.json"));
    // A file the override lacks is still found in the shipped folders.
    EXPECT_NE(eng::Paths::asset("no-such-asset"), file("no-such-asset"));
  }
  EnvVar a("QUILLANE_ASSETS", std::nullopt);
  EXPECT_EQ(eng::Paths::asset("no-such-asset"), std::string(QUILLANE_SOURCE_DIR) + "/assets/no-such-asset");
}

TEST(PathsJoin, OneSlashBetween) {
  EXPECT_EQ(eng::Paths::join("/a", "b"), "/a/b");
  EXPECT_EQ(eng::Paths::join("/a/", "b"), "/a/b");
  EXPECT_EQ(eng::Paths::join("", "b"), "b");
}

}  // namespace
}  // namespace storetest
