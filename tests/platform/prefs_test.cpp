// Preference store: visibility, durability, types, corrupt files moved aside,
// keys of another type skipped, unreadable files never saved over, and a
// store killed mid-save that always reads back whole.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "platform/prefs.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using eng::PreferenceStore;

class PrefsTest : public TempDir {
 protected:
  // The store as a fresh start of the game would read it.
  std::string reread() {
    PreferenceStore again;
    again.load_file(file("prefs.json"));
    return again.to_json();
  }
};

TEST_F(PrefsTest, WritesAreVisibleAtOnceAndDurableOnlyAfterSave) {
  PreferenceStore s;
  s.load_file(file("prefs.json"));
  s.SetInt("chips", 50000);
  s.SetString("name", "Guest 12");
  EXPECT_EQ(s.GetInt("chips"), 50000);
  EXPECT_EQ(s.GetString("name"), "Guest 12");
  EXPECT_TRUE(s.HasKey("chips"));
  EXPECT_EQ(reread(), "{}");  // nothing on disk yet

  ASSERT_TRUE(s.Save());
  EXPECT_EQ(reread(), R"({"chips":50000,"name":"Guest 12"})");
  EXPECT_EQ(s.to_json(), reread());
  EXPECT_FALSE(eng::file_exists(file("prefs.json.tmp")));

  s.DeleteKey("chips");
  EXPECT_FALSE(s.HasKey("chips"));
  EXPECT_EQ(s.GetInt("chips", -1), -1);
  EXPECT_EQ(reread(), R"({"chips":50000,"name":"Guest 12"})");
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(reread(), R"({"name":"Guest 12"})");

  s.DeleteAll();
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(reread(), "{}");
}

TEST_F(PrefsTest, DefaultsForAbsentKeysAndForTheOtherType) {
  PreferenceStore s;
  s.SetInt("n", 7);
  s.SetString("t", "12");
  EXPECT_EQ(s.GetInt("missing", 3), 3);
  EXPECT_EQ(s.GetString("missing", "d"), "d");
  EXPECT_EQ(s.GetString("n", "d"), "d");
  EXPECT_EQ(s.GetInt("t", 3), 3);
  s.SetString("n", "now a text");  // a key changes type with the last write
  EXPECT_EQ(s.GetInt("n", 3), 3);
  EXPECT_EQ(s.GetString("n"), "now a text");
}

TEST_F(PrefsTest, ValuesRoundTripExactly) {
  PreferenceStore s;
  s.load_file(file("prefs.json"));
  const std::string awkward = "quote \" backslash \\ newline \n tab \t \xc3\xa9 \xe2\x82\xac {\"x\":1}";
  s.SetString("awkward", awkward);
  s.SetString("", "empty key");
  s.SetString("empty", "");
  s.SetInt("min", std::numeric_limits<int>::min());
  s.SetInt("max", std::numeric_limits<int>::max());
  ASSERT_TRUE(s.Save());
  PreferenceStore again;
  ASSERT_TRUE(again.load_file(file("prefs.json")));
  EXPECT_EQ(again.GetString("awkward"), awkward);
  EXPECT_EQ(again.GetString(""), "empty key");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(again.entries(), s.entries());
  EXPECT_EQ(again.to_json().find('\n'), std::string::npos);
}

TEST_F(PrefsTest, BrokenUtf8StillSaves) {
  PreferenceStore s;
  s.load_file(file("prefs.json"));
  s.SetString("name", "Al \xc3");
  s.SetInt("chips", 5);
  ASSERT_TRUE(s.Save());
  PreferenceStore again;
  ASSERT_TRUE(again.load_file(file("prefs.json")));
  EXPECT_EQ(again.GetInt("chips"), 5);
  EXPECT_EQ(again.GetString("name").substr(0, 3), "Al ");
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndLogged) {
  const std::string good = R"({"chips":50000,"name":"Guest"})";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage", "this is not json"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty file", ""},
      {"array", "[1,2,3]"},
      {"a lone text", R"("chips")"},
      {"binary", std::string("\x00\xff\x13{", 4)},
      {"past the size limit (a 2 MB name)", R"({"name":")" + std::string(2u << 20, 'n') + R"("})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("prefs.json");
    write_bytes(path, c.bytes);
    eng::log::take_captured();
    PreferenceStore s;
    EXPECT_FALSE(s.load_file(path));
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(eng::file_exists(path));

    auto aside = files_starting("prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(file(aside[0])), c.bytes);  // kept byte for byte
    auto lines = eng::log::take_captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(path + " ") != std::string::npos && l.find(file(aside[0])) != std::string::npos;
    })) << "no log line names both files";

    // The game carries on and its next save starts a good file.
    s.SetInt("chips", 1);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(reread(), R"({"chips":1})");
    std::filesystem::remove(file(aside[0]));
  }
}

// A store grown past what a start reads is not saved: the file keeps the last
// store the next start can load.
TEST_F(PrefsTest, StorePastTheSizeLimitIsNotSaved) {
  const std::string path = file("prefs.json");
  PreferenceStore s;
  s.load_file(path);
  s.SetString("name", "Ann");
  ASSERT_TRUE(s.Save());
  s.SetString("name", std::string(eng::limits::kStore, 'n'));
  eng::log::take_captured();
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(reread(), R"({"name":"Ann"})");
  auto lines = eng::log::take_captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("has grown to") != std::string::npos; }));
}

TEST_F(PrefsTest, KeysOfAnotherTypeAreSkippedAndTheOriginalKeptOnce) {
  struct Case {
    const char* what;
    std::string bad;  // members put between the good keys
    std::vector<std::string> skipped;
  };
  const Case cases[] = {
      {"float", R"("sound":1.0)", {"sound"}},
      {"fraction", R"("sound":0.5)", {"sound"}},
      {"exponent", R"("sound":1e3)", {"sound"}},
      {"bool", R"("sound":true)", {"sound"}},
      {"null", R"("sound":null)", {"sound"}},
      {"nested object", R"("sound":{"on":1})", {"sound"}},
      {"array", R"("sound":[1,2])", {"sound"}},
      {"one past the largest int", R"("sound":2147483648)", {"sound"}},
      {"one below the smallest int", R"("sound":-2147483649)", {"sound"}},
      {"past 64 bits", R"("sound":99999999999999999999999)", {"sound"}},
      {"largest unsigned", R"("sound":18446744073709551615)", {"sound"}},
      {"two bad keys", R"("aa":[],"sound":false)", {"aa", "sound"}},
      {"key with a control byte", "\"so\\u0001und\":null", {"so\\u0001und"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("prefs.json");
    const std::string original = R"({"chips":123456,)" + c.bad + R"(,"name":"Ann","zz":-2147483648})";
    write_bytes(path, original);
    eng::log::take_captured();
    PreferenceStore s;
    EXPECT_FALSE(s.load_file(path));
    EXPECT_EQ(s.to_json(), R"({"chips":123456,"name":"Ann","zz":-2147483648})");
    EXPECT_FALSE(s.save_held());

    auto lines = eng::log::take_captured();
    for (const auto& key : c.skipped)
      EXPECT_TRUE(std::any_of(
          lines.begin(), lines.end(),
          [&](const std::string& l) { return l.find("skipped key \"" + key + "\"") != std::string::npos; }))
          << "no log line names " << key;
    auto copies = files_starting("prefs.json.badkeys-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_bytes(file(copies[0])), original);  // byte for byte
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(file(copies[0])) != std::string::npos;
    })) << "no log line names the copy";

    // The store file holds the other keys already, so the next start is clean and copies nothing.
    EXPECT_EQ(reread(), s.to_json());
    EXPECT_EQ(files_starting("prefs.json.badkeys-").size(), 1u);
    EXPECT_TRUE(files_starting("prefs.json.corrupt-").empty());
    std::filesystem::remove(file(copies[0]));
  }
}

// The store's path holds something it cannot read: the store starts empty,
// the game goes on, and no save ever replaces what is there.
TEST_F(PrefsTest, UnreadableFileIsNeverSavedOver) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::function<bool(const std::string& path)> untouched;
  };
  const Case cases[] = {
      {"a folder",
       [&](const std::string& path) {
         std::filesystem::create_directory(path);
         write_bytes(path + "/inside", "kept");
       },
       [&](const std::string& path) {
         return std::filesystem::is_directory(path) && read_bytes(path + "/inside") == "kept";
       }},
      {"a pipe",  // must not hang the start either
       [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
       [](const std::string& path) { return std::filesystem::is_fifo(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("prefs.json");
    c.make(path);
    eng::log::take_captured();
    PreferenceStore s;
    EXPECT_FALSE(s.load_file(path));
    EXPECT_TRUE(s.entries().empty());
    EXPECT_TRUE(s.save_held());
    auto lines = eng::log::take_captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("cannot read " + path) != std::string::npos;
    })) << "no log line names the file";

    s.SetInt("chips", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("chips"), 1);  // the game goes on in memory
    lines = eng::log::take_captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("not saving") != std::string::npos; }));
    EXPECT_TRUE(c.untouched(path));
    EXPECT_EQ(files_starting("prefs.json").size(), 1u) << "nothing written beside it";
    std::filesystem::remove_all(path);
  }
}

// A store file the player cannot read (left by a run under another user).
// Root reads through any permission, so as root the load runs in a child
// that takes the unprivileged "nobody" user.
TEST_F(PrefsTest, FileWithoutReadPermissionIsNeverSavedOver) {
  const std::string path = file("prefs.json");
  const std::string original = R"({"chips":987654,"name":"Ann"})";
  write_bytes(path, original);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Without the hold a save would go through: the folder is writable by anyone.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);

  // 0: the store refused to save; 1..: which check failed.
  auto load_and_save = [&]() -> int {
    PreferenceStore s;
    if (s.load_file(path) || !s.entries().empty()) return 1;
    if (!s.save_held()) return 2;
    s.SetInt("chips", 50000);
    if (s.Save()) return 3;
    return 0;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(load_and_save(), 0);
  } else {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root and there is no user \"nobody\" to read as";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      char dropped = setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 ? 1 : 0;
      if (write(ready[1], &dropped, 1) != 1) _exit(9);
      _exit(dropped ? load_and_save() : 8);
    }
    close(ready[1]);
    char dropped = 0;
    const bool told = read(ready[0], &dropped, 1) == 1;
    close(ready[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!told || !dropped) GTEST_SKIP() << "running as root and cannot take the user \"nobody\" to read as";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(read_bytes(path), original);
  EXPECT_EQ(files_starting("prefs.json").size(), 1u) << "nothing written beside it";
  // Once the player can read it again, the whole store is back.
  EXPECT_EQ(reread(), original);
}

TEST_F(PrefsTest, SeveralBadFilesInOneSecondAreAllKept) {
  for (int i = 0; i < 3; ++i) {
    write_bytes(file("prefs.json"), "bad " + std::to_string(i));
    PreferenceStore s;
    s.load_file(file("prefs.json"));
  }
  auto aside = files_starting("prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> kept;
  for (const auto& a : aside) kept.push_back(read_bytes(file(a)));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"bad 0", "bad 1", "bad 2"}));
}

TEST_F(PrefsTest, SaveThatTheDiskRefusesReturnsFalseAndLogs) {
  PreferenceStore s;
  s.load_file(file("no-such-folder/prefs.json"));
  s.SetInt("a", 1);
  eng::log::take_captured();
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(eng::log::take_captured().empty());
  EXPECT_EQ(s.GetInt("a"), 1);  // the values stay for a later try

  PreferenceStore never_opened;
  EXPECT_FALSE(never_opened.Save());
}

TEST_F(PrefsTest, OpenPointsTheInstanceAtAFile) {
  write_bytes(file("prefs.json"), R"({"chips":12})");
  PreferenceStore::open(file("prefs.json"));
  EXPECT_EQ(PreferenceStore::instance().GetInt("chips"), 12);
  EXPECT_EQ(PreferenceStore::instance().path(), file("prefs.json"));
  PreferenceStore::open(file("other.json"));
  EXPECT_FALSE(PreferenceStore::instance().HasKey("chips"));
}

// A child saves two complete contents in turn, as fast as it can, and is
// killed at random moments; the file left behind must always be one of them.
TEST_F(PrefsTest, KilledMidSaveLeavesTheOldOrTheNewStore) {
  const std::string path = file("prefs.json");
  // Two contents of some 15 KB each, different in every key's value and type.
  auto fill = [](PreferenceStore& s, bool second) {
    s.DeleteAll();
    for (int i = 0; i < 300; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (second)
        s.SetInt(key, i * 1000 + 1);
      else
        s.SetString(key, std::string(40, static_cast<char>('a' + i % 26)));
    }
  };
  PreferenceStore a, b;
  fill(a, false);
  fill(b, true);
  const std::string json_a = a.to_json(), json_b = b.to_json();
  a.load_file(path);
  fill(a, false);
  const auto save_start = std::chrono::steady_clock::now();
  ASSERT_TRUE(a.Save());
  // Kills land within a few saves' time of the child's first save, however
  // slow this machine or build is, so both contents get seen.
  const auto save_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - save_start)
          .count();
  const int max_delay_us = static_cast<int>(std::min<long long>(200000, 4 * save_us + 2000));

  std::mt19937 rng(20261223);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int kills = 0, saw_a = 0, saw_b = 0;
  while (kills < 300 && std::chrono::steady_clock::now() < deadline) {
    const int delay_us = std::uniform_int_distribution<int>(0, max_delay_us)(rng);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      PreferenceStore s;
      s.load_file(path);
      for (bool second = true;; second = !second) {
        fill(s, second);
        if (!s.Save()) _exit(3);
        if (ready[1] >= 0) {  // the first save is through: the parent may start its clock
          const char c = 1;
          if (write(ready[1], &c, 1) != 1) _exit(4);
          close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    close(ready[1]);
    char c = 0;
    const bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ++kills;
    eng::log::take_captured();
    PreferenceStore survivor;
    ASSERT_TRUE(survivor.load_file(path)) << "kill " << kills;
    const std::string got = survivor.to_json();
    ASSERT_TRUE(got == json_a || got == json_b) << "kill " << kills << ": " << got.substr(0, 200);
    (got == json_a ? saw_a : saw_b)++;
  }
  EXPECT_GE(kills, 100);
  EXPECT_GT(saw_a, 0);
  EXPECT_GT(saw_b, 0);  // the child did get saves through
  EXPECT_TRUE(files_starting("prefs.json.corrupt-").empty());
}

}  // namespace
}  // namespace storetest
