// The quest lists at start-up: a new profile's defaults, kept across the
// next launch; a store of the earlier format reset once; a stored text that
// is not as the game writes it, repaired with the original kept aside.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/lobby/quest_fixture.h"

namespace questtest {
namespace {

// Matches a substring, so a caller gives just the telling part of a log line. An empty capture
// gives false, so an EXPECT_FALSE on it also holds when nothing was logged.
bool Logged(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The files beside the store that keep a quest text.
std::vector<std::filesystem::path> KeptTexts(const std::filesystem::path& data) {
  std::vector<std::filesystem::path> out;
  // rfind from position 0 is a starts-with test. The prefix goes on past "prefs.json", so the
  // store itself is not counted. Directory order is unspecified, so the tests assert a single file
  // before they take kept[0].
  for (const auto& e : std::filesystem::directory_iterator(data))
    if (e.path().filename().string().rfind("prefs.json.quest-", 0) == 0) out.push_back(e.path());
  return out;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  // A file that cannot be opened leaves the stream empty, so ReadAll returns "" and the comparison
  // with the stored text fails instead of throwing.
  s << in.rdbuf();
  return s.str();
}

using QuestStore = QuestFixture;

TEST_F(QuestStore, ANewProfilesListsAreTheDefaultsAndSurviveTheNextLaunch) {
  // ASSERT rather than EXPECT, because the lines below index into both lists.
  ASSERT_EQ(qm().DailyQuests.size(), 8u);
  ASSERT_EQ(qm().MileStoneQuests.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Daily(static_cast<int>(i)).id, static_cast<int32_t>(i));
  EXPECT_EQ(Daily(6).Name, "Watch video for 5 times");
  EXPECT_EQ(Daily(6).Bonus, 1500);
  EXPECT_EQ(Milestone(8).questType, QuestType::DailyBonus);
  EXPECT_FALSE(Stored().HasKey("Quest")) << "not saved before the first progress";

  // One count moves both lists: two Quick games take daily 2 and milestone 2 from 0 to 2, still
  // under the daily target of 5.
  Count(QuestType::PlayGame, Varient::Quick, 2);
  EXPECT_EQ(Stored().GetInt("questUpdate", -1), 1) << "the first saved lists are of this format";

  // Drops the lines logged so far, so that the check after the launch sees only what the relaunch
  // wrote.
  eng::log::take_captured();
  Launch();
  EXPECT_FALSE(Logged(eng::log::take_captured(), "Quest reset")) << "a new profile's lists are not reset";
  EXPECT_EQ(Daily(2).AchievedValue, 2);
  EXPECT_EQ(Milestone(2).AchievedValue, 2);
}

TEST_F(QuestStore, ListsOfTheEarlierFormatAreResetOnceAndTheResetIsSaved) {
  // Progress of 2 and 40 differs from the default 0, so a reset and a kept list cannot be mistaken
  // for each other below.
  const std::string earlier = QuestJson([] {
    QuestData d = QuestManager::MakeQuests();
    d.DailyQuest[0]->AchievedValue = 2;
    d.MilestoneQuest[0]->AchievedValue = 40;
    return d;
  }());
  struct Case {
    const char* what;
    int marker;  // -1: no key
    bool reset;
  };
  // Only a marker equal to 1 keeps the lists. The 7 shows that a higher number counts as a foreign
  // format too, not as a newer one to be accepted.
  const Case cases[] = {{"no marker (an earlier release)", -1, true},
                        {"marker 0", 0, true},
                        {"a marker of no format (hand-edited)", 7, true},
                        {"this format", 1, false}};
  for (const Case& c : cases) {
    eng::log::take_captured();
    Launch([&](eng::PreferenceStore& s) {
      // Each case runs on the folder the last one left, where the marker is already 1. Without the
      // wipe, a case would inherit that marker and those lists.
      s.DeleteAll();
      s.SetString("Quest", earlier);
      if (c.marker >= 0) s.SetInt("questUpdate", c.marker);
    });
    const auto lines = eng::log::take_captured();
    EXPECT_EQ(Logged(lines, "Quest reset ======="), c.reset) << c.what;
    EXPECT_EQ(Daily(0).AchievedValue, c.reset ? 0 : 2) << c.what;
    EXPECT_EQ(Milestone(0).AchievedValue, c.reset ? 0 : 40) << c.what;
    // The marker is 1 after a reset as well, which is what stops the next launch from resetting
    // again. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Stored().GetInt("questUpdate", -1), 1) << c.what;
    // A reset leaves no "Quest" key: the defaults are only in memory until progress is counted.
    EXPECT_EQ(Stored().HasKey("Quest"), !c.reset) << c.what << ": the deletion is on disk";

    // The next launch takes the lists as they are.
    if (c.reset) Count(QuestType::PlayGame, Varient::Classic, 1);
    eng::log::take_captured();
    Launch();
    EXPECT_FALSE(Logged(eng::log::take_captured(), "Quest reset")) << c.what;
    EXPECT_EQ(Daily(0).AchievedValue, c.reset ? 1 : 2) << c.what;
  }
}

TEST_F(QuestStore, AnOlderReleasesProfileTakesTheQuestProgressWithItWhenConverted) {
  QuestData d = QuestManager::MakeQuests();
  d.DailyQuest[0]->AchievedValue = 2;
  Launch([&](eng::PreferenceStore& s) {
    // With the current marker in place, the format reset cannot be the reason the progress is
    // gone; only the conversion of "myProfile" is left to explain the 0.
    s.SetInt("questUpdate", 1);
    s.SetString("Quest", QuestJson(d));
    s.SetString("myProfile", R"({"myInfo":{"userId":7,"username":"Old Hand","profileUrl":"","chip":90000,)"
                             R"("highestChip":90000},"statistics":{},"RoboPlayerDetails":[]})");
  });
  EXPECT_EQ(Chips(), 90000);
  EXPECT_EQ(Daily(0).AchievedValue, 0) << "the lists are read after the conversion cleared the store";
  // Progress made after the conversion has to last. Were the store cleared again at the second
  // launch, this would read 0 instead of 1.
  Count(QuestType::PlayGame, Varient::Classic, 1);
  Launch();
  EXPECT_EQ(Daily(0).AchievedValue, 1);
}

TEST_F(QuestStore, AStoredTextThatIsNotJsonGivesTheDefaultsAndIsKeptAside) {
  const std::string broken = R"({"DailyQuest":[{"id":0,"Name":"Play)";
  eng::log::take_captured();
  Launch([&](eng::PreferenceStore& s) {
    // The marker must be current, or the text would be dropped by the format reset before anyone
    // tried to parse it.
    s.SetInt("questUpdate", 1);
    s.SetString("Quest", broken);
  });
  EXPECT_TRUE(Logged(eng::log::take_captured(), "is not a JSON object"));
  EXPECT_EQ(qm().DailyQuests.size(), 8u);
  EXPECT_EQ(qm().MileStoneQuests.size(), 9u);
  auto kept = KeptTexts(dir / "data");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), broken);
  StoredQuests();  // written back readable at once

  Launch();  // read clean: nothing more is kept
  EXPECT_EQ(KeptTexts(dir / "data").size(), 1u);
}

TEST_F(QuestStore, AQuestNotAsTheGameWritesItIsReplacedByItsDefaultTheRestKept) {
  QuestData d = QuestManager::MakeQuests();
  // Every daily gets progress 1, so a quest kept as stored reads 1 and one replaced by its default
  // reads 0.
  for (auto& q : d.DailyQuest) q->AchievedValue = 1;
  std::string text = QuestJson(d);
  // Daily 2's target becomes 0 (the bar would divide by it); milestone 4's
  // variant a text; a tenth milestone past the defaults is malformed.
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // Guards the replace below, which throws when given npos. A failed ASSERT leaves only this
    // lambda, not the test.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace(R"("id":2,"Name":"Play Quick Game 5 times","questType":1,"Bonus":1000,"TargetValue":5)",
          R"("id":2,"Name":"Play Quick Game 5 times","questType":1,"Bonus":1000,"TargetValue":0)");
  replace(R"("id":4,"Name":"Play Private Game 50 times","questType":1,"Bonus":30000,"TargetValue":50,"AchievedValue":0,"tableType":2)",
          R"("id":4,"Name":"Play Private Game 50 times","questType":1,"Bonus":30000,"TargetValue":50,"AchievedValue":0,"tableType":"2")");
  // The pattern includes the brace that closes the whole object, so it matches the end of the last
  // list and not the end of the first. The added entry has an id and nothing else, so "Name" is
  // the field reported missing.
  replace(R"(}]})", R"(},{"id":9}]})");
  eng::log::take_captured();
  Launch([&](eng::PreferenceStore& s) {
    s.SetInt("questUpdate", 1);
    s.SetString("Quest", text);
  });
  const auto lines = eng::log::take_captured();
  EXPECT_TRUE(Logged(lines, R"(DailyQuest[2]: "TargetValue" missing or out of range; the default quest instead)"));
  EXPECT_TRUE(Logged(lines, R"(MilestoneQuest[4]: "tableType" missing or out of range)"));
  // Milestone defaults run from 0 to 8. Index 9 has none to fall back on, so the entry is dropped
  // and the list stays at nine.
  EXPECT_TRUE(Logged(lines, "MilestoneQuest[9]: \"Name\" missing or out of range; dropped"));
  EXPECT_EQ(Daily(2).TargetValue, 5);
  // One bad field costs the whole quest: the stored progress of 1 goes along with the target of 0.
  EXPECT_EQ(Daily(2).AchievedValue, 0) << "the default quest";
  EXPECT_EQ(Daily(1).AchievedValue, 1) << "the others as stored";
  EXPECT_EQ(Daily(3).AchievedValue, 1);
  EXPECT_EQ(Milestone(4).tableType, Varient::Private);
  EXPECT_EQ(qm().MileStoneQuests.size(), 9u);
  auto kept = KeptTexts(dir / "data");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), text);
  EXPECT_EQ(StoredQuests().DailyQuest[2]->TargetValue, 5) << "the repair is written back";
}

}  // namespace
}  // namespace questtest
