// Reads that never hang nor run without end, atomic replaces under faults and
// planted links, appended lines, and the data folder's lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/files.h"
#include "store_fixture.h"

namespace storetest {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public TempDir {
 protected:
  void TearDown() override {
    eng::set_write_fault(nullptr);
    TempDir::TearDown();
  }
};

TEST_F(FileIoTest, ReadTakesRegularFilesWithinTheLimitOnly) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& dir)> make;  // the path to read
    size_t limit;
    bool ok;
    const char* why;  // part of the reason given
  };
  const Case cases[] = {
      {"a small file", [](const std::string& d) { write_bytes(d + "/f", "abc"); return d + "/f"; }, 3, true, ""},
      {"a file past the limit", [](const std::string& d) { write_bytes(d + "/f", "abcd"); return d + "/f"; }, 3,
       false, "larger than 3 bytes"},
      {"a pipe (must not hang)",
       [](const std::string& d) {
         EXPECT_EQ(mkfifo((d + "/p").c_str(), 0644), 0);
         return d + "/p";
       },
       100, false, "pipe"},
      {"a link to /dev/zero (must not read without end)",
       [](const std::string& d) {
         fs::create_symlink("/dev/zero", d + "/z");
         return d + "/z";
       },
       100, false, "device"},
      {"a folder",
       [](const std::string& d) {
         fs::create_directory(d + "/sub");
         return d + "/sub";
       },
       100, false, "folder"},
      {"a /proc file (its size says 0)", [](const std::string&) { return std::string("/proc/self/stat"); },
       eng::limits::kSystem, true, ""},
      {"nothing there", [](const std::string& d) { return d + "/none"; }, 100, false, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make(dir_);
    std::string out = "stale";
    const eng::FileRead r = eng::read_file(path, c.limit, out);
    EXPECT_EQ(r.ok, c.ok) << r.why;
    EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
    if (c.ok)
      EXPECT_FALSE(out.empty());
    else
      EXPECT_TRUE(out.empty());
  }
}

TEST_F(FileIoTest, FailedStepOfAReplaceLeavesTheOldFileAndNoTemporary) {
  const std::string path = file("prefs.json");
  for (eng::WriteStep step :
       {eng::WriteStep::Create, eng::WriteStep::Write, eng::WriteStep::Sync, eng::WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    write_bytes(path, "old");
    eng::set_write_fault([&](eng::WriteStep s, const std::string&) { return s == step ? ENOSPC : 0; });
    eng::log::take_captured();
    EXPECT_FALSE(eng::write_file_atomic(path, "new"));
    eng::set_write_fault(nullptr);
    EXPECT_EQ(read_bytes(path), "old");
    EXPECT_EQ(files_starting("prefs.json"), (std::vector<std::string>{"prefs.json"}));
    EXPECT_FALSE(eng::log::take_captured().empty());
  }
}

// A link planted where the game once put its one temporary name (a data folder
// under /tmp is open to every local user) is neither followed nor removed.
TEST_F(FileIoTest, ReplaceNeverWritesThroughAPlantedLink) {
  const std::string path = file("prefs.json"), victim = file("victim");
  write_bytes(victim, "precious");
  fs::create_symlink(victim, path + ".tmp");
  ASSERT_TRUE(eng::write_file_atomic(path, "store"));
  ASSERT_TRUE(eng::write_file_atomic(path, "store again"));
  EXPECT_EQ(read_bytes(victim), "precious");
  EXPECT_EQ(read_bytes(path), "store again");
  EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
  EXPECT_EQ(files_starting("prefs.json"), (std::vector<std::string>{"prefs.json", "prefs.json.tmp"}));
}

TEST_F(FileIoTest, AppendedLinesAreWholeAndStartOnTheirOwnLine) {
  const std::string path = file("history.jsonl");
  struct Case {
    const char* what;
    std::optional<std::string> before;  // none: no file yet
    const char* after;
  };
  const Case cases[] = {
      {"a new file", std::nullopt, "one\ntwo\n"},
      {"a file of whole lines", std::string("zero\n"), "zero\none\ntwo\n"},
      {"a file whose last line was cut off", std::string("zero\n{\"type\":\"rou"), "zero\n{\"type\":\"rou\none\ntwo\n"},
      {"an empty file", std::string(), "one\ntwo\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    if (c.before) write_bytes(path, *c.before);
    eng::AppendFile f;
    std::string why;
    ASSERT_TRUE(f.open(path, &why)) << why;
    ASSERT_TRUE(f.write_line("one", &why)) << why;
    ASSERT_TRUE(f.write_line("two\n", &why)) << why;
    f.close();
    EXPECT_EQ(read_bytes(path), c.after);
  }
}

TEST_F(FileIoTest, AppendRefusesWhatIsNotARegularFileAndReportsAFailedLine) {
  eng::AppendFile f;
  std::string why;
  EXPECT_FALSE(f.open("/dev/full", &why));
  EXPECT_NE(why.find("device"), std::string::npos) << why;
  ASSERT_EQ(mkfifo(file("p").c_str(), 0644), 0);
  EXPECT_FALSE(f.open(file("p"), &why));  // must not hang
  EXPECT_NE(why.find("pipe"), std::string::npos) << why;

  const std::string path = file("h");
  write_bytes(path, "kept\n");
  ASSERT_TRUE(f.open(path, &why));
  eng::set_write_fault([](eng::WriteStep s, const std::string&) { return s == eng::WriteStep::Write ? ENOSPC : 0; });
  EXPECT_FALSE(f.write_line("lost", &why));
  EXPECT_NE(why.find("No space"), std::string::npos) << why;
  EXPECT_EQ(read_bytes(path), "kept\n");
}

// One game a folder: a second process is told who holds it; the folder is
// free again once the first one ends.
TEST_F(FileIoTest, SecondProcessOnAFolderIsRefusedUntilTheFirstEnds) {
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const bool mine = eng::claim_data_folder(dir_).empty();
    const char c = mine ? 1 : 0;
    if (write(ready[1], &c, 1) != 1) _exit(2);
    char wait_for = 0;
    if (read(release[0], &wait_for, 1) < 0) _exit(3);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1) << "the first process could not take the folder";
  write_bytes(file("prefs.json.tmp-0123456789ab"), "left by a crash");  // the holder's, for now

  // A fresh folder name for the parent first, so it holds no lock of its own on dir_.
  eng::claim_data_folder(file("other"));
  const std::string refused = eng::claim_data_folder(dir_);
  EXPECT_NE(refused.find("in use by another Quillane game"), std::string::npos) << refused;
  EXPECT_NE(refused.find(std::to_string(pid)), std::string::npos) << refused;
  EXPECT_TRUE(eng::file_exists(file("prefs.json.tmp-0123456789ab")));

  ASSERT_EQ(write(release[1], &c, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(eng::claim_data_folder(dir_), "");
  // Held now: what a run that died mid-save left behind is cleared; other names stay.
  EXPECT_FALSE(eng::file_exists(file("prefs.json.tmp-0123456789ab")));
  EXPECT_TRUE(eng::file_exists(file(eng::kLockFileName)));
  eng::claim_data_folder(file("other"));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
}  // namespace storetest
