// The stored profile: defaults of an empty store, the chip texts, save and
// load, the legacy "myProfile" conversion, the profile picture file and the
// guest name made from the device identifier.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "quillane_version.h"
#include "tests/table/gs_fixture.h"

using gstest::GSFixture;

namespace {

class PersistenceTest : public GSFixture {
 protected:
  std::set<std::string> Keys() {
    std::set<std::string> k;
    for (auto& [key, v] : store().entries()) k.insert(key);
    return k;
  }
  static std::string ReadBytes(const std::string& path) {
    std::string s;
    (void)eng::read_file(path, eng::limits::kPicture, s);
    return s;
  }
};

TEST(ChipText, StrictIntegerReader) {
  struct Case {
    const char* text;
    int64_t value;
  };
  const Case cases[] = {
      {"50000", 50000},
      {"  42 ", 42},
      {"\t12\r\n", 12},
      {"-7", -7},
      {"+8", 8},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", 0},  // out of range
      {"1.5", 0},
      {"50000.0", 0},
      {"1E+15", 0},
      {"1,000", 0},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12abc", 0},
      {"- 1", 0},
      {"+-1", 0},
      {"--1", 0},
      {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GS::ParseChipText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ChipText, WrittenAsPlainIntegers) {
  EXPECT_EQ(GS::ChipText(50000), "50000");
  EXPECT_EQ(GS::ChipText(-12), "-12");
  EXPECT_EQ(GS::ChipText(0), "0");
  EXPECT_EQ(GS::ChipText(1e15), "1000000000000000");  // no exponent form
  EXPECT_EQ(GS::ParseChipText(GS::ChipText(123456789012345.0)), 123456789012345);
  // The largest texts the reader accepts load as 2^63 in a double and must
  // save back as themselves, not as 0.
  for (const char* text : {"9223372036854775807", "-9223372036854775808"}) {
    const double loaded = static_cast<double>(GS::ParseChipText(text));
    EXPECT_EQ(GS::ChipText(loaded), text);
  }
  EXPECT_EQ(GS::ChipText(9.2e18), "9200000000000000000");
  EXPECT_EQ(GS::ChipText(1e300), "9223372036854775807");
  EXPECT_EQ(GS::ChipText(std::nan("")), "0");
}

TEST_F(PersistenceTest, EmptyStoreGivesAFreshProfile) {
  GS* gs = Boot();
  const PlayerInfo& me = *gs->myProfile.myInfo;
  EXPECT_EQ(me.username, "Guest-c0ff");
  EXPECT_EQ(me.userId, 0);
  EXPECT_EQ(me.chip, 50000);
  EXPECT_EQ(me.highestChip, 50000);
  EXPECT_EQ(me.profileUrl, gs->tempProfilePath);
  const Statistics& s = *gs->myProfile.statistics;
  EXPECT_EQ(s.soloGamePlay + s.soloGameWon + s.soloGameNil + s.soloGameNilSuccess, 0);
  EXPECT_TRUE(store().entries().empty());  // nothing is stored before a save point

  // Another starting balance set with the scene.
  NewProcess();
  gs = Boot([](GS& g) { g.INITIALCHIP = 70000; });
  EXPECT_EQ(gs->myProfile.myInfo->chip, 70000);
  EXPECT_EQ(gs->myProfile.myInfo->highestChip, 70000);
}

TEST_F(PersistenceTest, SaveWritesEveryKeyDurablyAndLoadsBack) {
  GS* gs = Boot();
  auto& me = *gs->myProfile.myInfo;
  me.username = "Tom Sawyer";
  me.chip = 1234567;
  me.highestChip = 2000000;
  gs->myProfile.statistics->soloGamePlay = 9;
  gs->myProfile.statistics->soloGameWon = 4;
  gs->myProfile.statistics->soloGameNil = 2;
  gs->myProfile.statistics->soloGameNilSuccess = 1;
  gs->isVibrateOn = false;
  gs->SaveData();

  NewProcess();  // read back from the file only
  EXPECT_EQ(Keys(), (std::set<std::string>{"vibrate", "sound", "version", "userId", "username", "profileUrl",
                                           "chip", "highestChip", "soloGamePlay", "soloGameWon",
                                           "soloGameNil", "soloGameNilSuccess"}));
  EXPECT_EQ(store().GetString("chip"), "1234567");
  EXPECT_EQ(store().GetString("highestChip"), "2000000");
  EXPECT_EQ(store().GetString("version"), QUILLANE_VERSION);
  EXPECT_EQ(store().GetInt("vibrate", 1), 0);
  EXPECT_EQ(store().GetInt("sound", 0), 1);

  gs = Boot();
  EXPECT_FALSE(gs->isVibrateOn);
  EXPECT_TRUE(gs->isSoundOn);
  EXPECT_EQ(gs->myProfile.myInfo->username, "Tom Sawyer");
  EXPECT_EQ(gs->myProfile.myInfo->chip, 1234567);
  EXPECT_EQ(gs->myProfile.myInfo->highestChip, 2000000);
  EXPECT_EQ(gs->myProfile.myInfo->profileUrl, gs->tempProfilePath);
  EXPECT_EQ(gs->myProfile.statistics->soloGamePlay, 9);
  EXPECT_EQ(gs->myProfile.statistics->soloGameWon, 4);
  EXPECT_EQ(gs->myProfile.statistics->soloGameNil, 2);
  EXPECT_EQ(gs->myProfile.statistics->soloGameNilSuccess, 1);
}

TEST_F(PersistenceTest, StoredChipTextsAreReadIndependently) {
  store().SetString("chip", "1500.5");
  store().SetString("highestChip", " 90000 ");
  GS* gs = Boot();
  EXPECT_EQ(gs->myProfile.myInfo->chip, 0);
  EXPECT_EQ(gs->myProfile.myInfo->highestChip, 90000);
}

// A chip text that is not a plain integer loads as 0, and a line names the
// key and the text (escaped, cut short); a good one is loaded without a word.
TEST_F(PersistenceTest, ChipTextThatIsNotAnIntegerIsLoggedWithItsKey) {
  struct Case {
    std::string text;
    double chips;
    const char* logged;  // nullptr: no line
  };
  const Case cases[] = {
      {"1500.5", 0, R"(Stored "chip" is not a plain integer ("1500.5"); loaded as 0)"},
      {"1e5", 0, R"(("1e5"))"},
      {"1,000", 0, R"(("1,000"))"},
      {"12\x1b[31m", 0, R"(("12\x1b[31m"))"},
      {std::string(5000, '7') + "x", 0, "more bytes"},
      {" 90000 ", 90000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    NewProcess();
    store().SetString("chip", c.text);
    eng::log::take_captured();
    GS* gs = Boot();
    EXPECT_EQ(gs->myProfile.myInfo->chip, c.chips);
    const std::string line = LoggedLine("Stored \"chip\"");
    if (!c.logged) {
      EXPECT_EQ(line, "");
      continue;
    }
    EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    EXPECT_LT(line.size(), 400u);
  }
}

// A stored name longer than the name editor takes is cut on load at a
// character boundary, with a line; the next save stores the cut name.
TEST_F(PersistenceTest, OverlongStoredNameIsCutAtACharacterBoundary) {
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "\xc3\xa9";  // é
  struct Case {
    std::string stored, loaded;
  };
  const Case cases[] = {
      {std::string(500000, 'n'), std::string(GS::kUsernameMaxChars, 'n')},
      {accents, accents.substr(0, 2 * GS::kUsernameMaxChars)},
      {"Old Hand", "Old Hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 20));
    store().SetString("username", c.stored);
    ASSERT_TRUE(store().Save());
    NewProcess();
    eng::log::take_captured();
    GS* gs = Boot();
    EXPECT_EQ(gs->myProfile.myInfo->username, c.loaded);
    EXPECT_EQ(LoggedLine("Stored \"username\"").empty(), c.stored == c.loaded);
    gs->SaveData();
    NewProcess();
    EXPECT_EQ(store().GetString("username"), c.loaded);
  }
}

TEST_F(PersistenceTest, ToggleIsNotStoredBeforeASavePoint) {
  store().SetInt("sound", 1);
  ASSERT_TRUE(store().Save());
  GS* gs = Boot();
  gs->isSoundOn = false;  // the settings toggle changes only the flag
  NewProcess();           // the game ends before any save point
  EXPECT_EQ(store().GetInt("sound", 0), 1);

  gs = Boot();
  gs->isSoundOn = false;
  gs->SaveData();
  NewProcess();
  EXPECT_EQ(store().GetInt("sound", 1), 0);
}

TEST_F(PersistenceTest, LegacyProfileBecomesFourKeys) {
  store().SetString(
      "myProfile",
      R"({"myInfo":{"userId":77,"username":"Old Hand","profileUrl":"/old/pic.png","chip":250000.0,)"
      R"("highestChip":400000},"statistics":{"soloGamePlay":30,"soloGameWon":12,"soloGameNil":3,)"
      R"("soloGameNilSuccess":1},"RoboPlayerDetails":[{"userId":101,"username":"Yash","chip":5}]})");
  ASSERT_TRUE(store().Save());
  NewProcess();
  GS* gs = Boot();
  EXPECT_EQ(Keys(), (std::set<std::string>{"username", "chip", "highestChip", "profileUrl"}));
  EXPECT_EQ(store().GetString("chip"), "250000");
  EXPECT_EQ(store().GetString("profileUrl"), "/old/pic.png");
  const PlayerInfo& me = *gs->myProfile.myInfo;
  EXPECT_EQ(me.username, "Old Hand");
  EXPECT_EQ(me.chip, 250000);
  EXPECT_EQ(me.highestChip, 400000);
  EXPECT_EQ(me.userId, 0);
  EXPECT_EQ(gs->myProfile.statistics->soloGamePlay, 0);
  EXPECT_EQ(gs->myProfile.statistics->soloGameWon, 0);
  // The conversion is durable and happens once.
  NewProcess();
  EXPECT_EQ(Keys().size(), 4u);
  gs = Boot();
  gs->SaveData();
  EXPECT_EQ(Keys().size(), 12u);
  EXPECT_EQ(store().GetString("profileUrl"), gs->tempProfilePath);
}

// The conversion reaches the disk as one replace: a write that fails at any
// step leaves the old store whole (the earlier release saved an empty store
// in between, so a crash there lost the profile).
TEST_F(PersistenceTest, LegacyConversionIsOneReplaceOnDisk) {
  const std::string legacy =
      R"({"myInfo":{"username":"Old Hand","profileUrl":"/old/pic.png","chip":250000,"highestChip":400000}})";
  struct Case {
    const char* what;
    std::optional<eng::WriteStep> failing;
    int nth;  // the failing step's occurrence: 2 fails only a second write, as a kill between two would
  };
  const Case cases[] = {{"no fault", std::nullopt, 0},
                        {"creating the temporary file", eng::WriteStep::Create, 1},
                        {"writing it (disk full)", eng::WriteStep::Write, 1},
                        {"flushing it", eng::WriteStep::Sync, 1},
                        {"renaming it over", eng::WriteStep::Rename, 1},
                        {"a second write (disk full)", eng::WriteStep::Write, 2},
                        {"a second rename", eng::WriteStep::Rename, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store().DeleteAll();
    store().SetString("myProfile", legacy);
    store().SetString("Quest", "[]");
    ASSERT_TRUE(store().Save());
    const std::string before = ReadBytes(store_path_);
    NewProcess();
    int replaces = 0, seen = 0;
    bool failed = false;
    eng::set_write_fault([&](eng::WriteStep step, const std::string& target) {
      if (target != store_path_) return 0;
      if (step == c.failing && ++seen == c.nth) return failed = true, ENOSPC;
      if (step == eng::WriteStep::Rename) ++replaces;
      return 0;
    });
    GS* gs = Boot();
    eng::set_write_fault(nullptr);
    // In memory the conversion is done either way.
    EXPECT_EQ(Keys(), (std::set<std::string>{"username", "chip", "highestChip", "profileUrl"}));
    EXPECT_EQ(gs->myProfile.myInfo->username, "Old Hand");
    if (failed) {
      EXPECT_EQ(replaces, 0);
      EXPECT_EQ(ReadBytes(store_path_), before) << "the old profile must stay on disk";
    } else {
      EXPECT_EQ(replaces, 1);
      NewProcess();
      EXPECT_EQ(Keys(), (std::set<std::string>{"username", "chip", "highestChip", "profileUrl"}));
    }
    NewProcess();
  }
}

TEST_F(PersistenceTest, LegacyProfileThatIsNotJsonIsLeftAlone) {
  for (const char* text : {"{\"myInfo\": {\"username\": \"Ann\"", "not json at all", "[1,2,3]",
                           R"({"myInfo":{"username":42}})"}) {
    SCOPED_TRACE(text);
    store().DeleteAll();
    store().SetString("myProfile", text);
    store().SetInt("sound", 0);
    store().SetString("Quest", "[]");
    ASSERT_TRUE(store().Save());
    NewProcess();
    const std::string before = store().to_json();
    eng::log::take_captured();
    GS* gs = Boot();
    EXPECT_EQ(store().to_json(), before);
    auto lines = eng::log::take_captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("myProfile") != std::string::npos; }));
    EXPECT_EQ(gs->myProfile.myInfo->chip, 50000);  // the game goes on with the defaults
    EXPECT_FALSE(gs->isSoundOn);
    NewProcess();
  }
}

TEST_F(PersistenceTest, MissingPictureFileIsRewrittenFromTheDefault) {
  GS* gs = Boot();
  const std::string path = gs->tempProfilePath;
  ASSERT_TRUE(eng::file_exists(path));
  auto first = eng::png::read_file(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rgba, gs->defaultPic->bitmap->rgba);

  std::filesystem::remove(path);
  NewProcess();
  gs = Boot();
  ASSERT_TRUE(eng::file_exists(path));
  ASSERT_TRUE(gs->profilePic && gs->profilePic->bitmap);
  EXPECT_EQ(gs->profilePic->bitmap->rgba, gs->defaultPic->bitmap->rgba);
}

TEST_F(PersistenceTest, OwnPictureIsShown) {
  eng::Bitmap red;
  red.width = 3;
  red.height = 2;
  red.rgba.assign(3 * 2 * 4, 0);
  for (size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = red.rgba[i + 3] = 255;
  ASSERT_TRUE(eng::png::write_file(eng::Paths::join(eng::Paths::persistent_data(), "profilepic.png"), red));
  GS* gs = Boot();
  ASSERT_TRUE(gs->profilePic && gs->profilePic->bitmap);
  EXPECT_EQ(gs->profilePic->bitmap->width, 3);
  EXPECT_EQ(gs->profilePic->bitmap->rgba, red.rgba);
}

TEST_F(PersistenceTest, UndecodablePictureIsKeptAside) {
  const std::string path = eng::Paths::join(eng::Paths::persistent_data(), "profilepic.png");
  const std::string junk = "\x89PNG\r\n\x1a\n this is not a picture";
  WriteBytes(path, junk);
  WriteBytes(path + ".bad-1", "an earlier one");
  eng::log::take_captured();
  GS* gs = Boot();
  EXPECT_EQ(ReadBytes(path + ".bad-2"), junk);
  EXPECT_EQ(ReadBytes(path + ".bad-1"), "an earlier one");
  EXPECT_TRUE(eng::png::read_file(path).has_value());
  ASSERT_TRUE(gs->profilePic && gs->profilePic->bitmap);
  EXPECT_EQ(gs->profilePic->bitmap->rgba, gs->defaultPic->bitmap->rgba);
  auto lines = eng::log::take_captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find(".bad-2") != std::string::npos; }));
}

// A pipe at the picture's name must not hang the start: it is moved aside like
// any picture that cannot be read, and the default takes its place.
TEST_F(PersistenceTest, PictureThatIsAPipeIsMovedAside) {
  const std::string path = eng::Paths::join(eng::Paths::persistent_data(), "profilepic.png");
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  GS* gs = Boot();
  EXPECT_TRUE(std::filesystem::is_fifo(path + ".bad-1"));
  EXPECT_TRUE(eng::png::read_file(path).has_value());
  ASSERT_TRUE(gs->profilePic && gs->profilePic->bitmap);
  EXPECT_EQ(gs->profilePic->bitmap->rgba, gs->defaultPic->bitmap->rgba);
}

// With every kept name taken, the undecodable picture is left where it is:
// no kept file is written over, nor the picture itself.
TEST_F(PersistenceTest, UndecodablePictureWithEveryKeptNameTakenIsLeftAlone) {
  const std::string path = eng::Paths::join(eng::Paths::persistent_data(), "profilepic.png");
  const std::string junk = "\x89PNG\r\n\x1a\n the thousandth bad picture";
  WriteBytes(path, junk);
  for (int n = 1; n <= 999; ++n) WriteBytes(path + ".bad-" + std::to_string(n), "kept " + std::to_string(n));
  eng::log::take_captured();
  GS* gs = Boot();
  EXPECT_EQ(ReadBytes(path + ".bad-999"), "kept 999");
  EXPECT_EQ(ReadBytes(path + ".bad-1"), "kept 1");
  EXPECT_EQ(ReadBytes(path), junk);
  EXPECT_FALSE(eng::file_exists(path + ".bad-1000"));
  EXPECT_EQ(gs->profilePic, gs->defaultPic);
  EXPECT_NE(LoggedLine("left as it is"), "");
}

}  // namespace
