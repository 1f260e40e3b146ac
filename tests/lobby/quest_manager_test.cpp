// The quest manager: counting by kind and variant into both lists (and
// saving each time), counting past the target and after a claim, the
// pending count, the daily reset, milestone renewal and the stored text's
// exact layout.
#include <vector>

#include "tests/lobby/quest_fixture.h"
#include "quillane_version.h"

namespace questtest {
namespace {

using T = QuestType;
using V = Varient;

// Drives QuestManager's counting, reset and renewal directly and compares the lists in memory with
// the JSON in the store. Achieved reduces a list to its counts, so one comparison shows the quest
// that moved and also that its neighbours did not. Quest ids serve as list positions throughout,
// so the order of the default quests matters. Counting writes to the store at once, whereas the
// daily reset changes memory alone.
std::vector<int64_t> Achieved(const std::vector<QuestVoPtr>& list) {
  std::vector<int64_t> out;
  for (const auto& q : list) out.push_back(q->AchievedValue);
  return out;
}

using QuestCounting = QuestFixture;

// Starts every case from untouched lists, counts once, and expects a single 1 at the given
// position, or zeros throughout where the id is -1.
TEST_F(QuestCounting, EachKindAndVariantCountsOnItsQuestInBothListsAndIsSaved) {
  struct Case {
    T type;
    V variant;
    int daily;      // id counted in the daily list, -1: none
    int milestone;  // id counted in the milestone list
  };
  const Case cases[] = {
      {T::PlayGame, V::Classic, 0, 0},   {T::WonGame, V::Classic, 1, 1},    {T::PlayGame, V::Quick, 2, 2},
      {T::WonGame, V::Quick, 3, 3},      {T::PlayGame, V::Private, 4, 4},   {T::WonGame, V::Private, 5, 5},
      {T::WatchVideo, V::Classic, 6, 6}, {T::ShareBonus, V::Classic, 7, 7}, {T::DailyBonus, V::Classic, -1, 8},
      // No quest of that kind for the variant: nothing counts.
      {T::WatchVideo, V::Quick, -1, -1}, {T::DailyBonus, V::Private, -1, -1}, {T::ShareBonus, V::Private, -1, -1},
  };
  for (const Case& c : cases) {
    // Replaces the lists in memory only; the store still holds the previous case's counts until
    // UpdateQuest saves.
    QuestData fresh = QuestManager::MakeQuests();
    qm().DailyQuests = fresh.DailyQuest;
    qm().MileStoneQuests = fresh.MilestoneQuest;
    qm().UpdateQuest(c.type, 1, c.variant);
    // Eight daily and nine milestone quests. The vectors compare by length too, so an added or
    // lost quest fails here.
    std::vector<int64_t> daily(8, 0), milestone(9, 0);
    if (c.daily >= 0) daily[c.daily] = 1;
    if (c.milestone >= 0) milestone[c.milestone] = 1;
    const auto what = ::testing::Message() << "type " << static_cast<int>(c.type) << " " << VarientName(c.variant);
    EXPECT_EQ(Achieved(qm().DailyQuests), daily) << what;
    EXPECT_EQ(Achieved(qm().MileStoneQuests), milestone) << what;
    // Read back from the file. The first case that matches no quest follows one that stored a 1
    // for milestone 8, so finding zeros here shows that UpdateQuest saves even when nothing
    // counted.
    QuestData stored = StoredQuests();
    EXPECT_EQ(Achieved(stored.DailyQuest), daily) << what << ": saved";
    EXPECT_EQ(Achieved(stored.MilestoneQuest), milestone) << what << ": saved";
  }
  EXPECT_EQ(Stored().GetString("version"), QUILLANE_VERSION);
}

// A name is display text and the target is a separate number: milestone 1 says 100 times but holds
// 50. Deriving either from the other would fail here.
TEST_F(QuestCounting, TheTargetsOfTheWinQuestsAreAsListedNotAsNamed) {
  Count(T::WonGame, V::Quick, 1);
  Count(T::WonGame, V::Classic, 1);
  EXPECT_EQ(Daily(3).AchievedValue, 1);
  EXPECT_EQ(Milestone(3).Name, "Win Quick Game 100 times");
  EXPECT_EQ(Milestone(3).TargetValue, 100);
  EXPECT_EQ(Milestone(1).Name, "Win Classic Game 100 times");
  EXPECT_EQ(Milestone(1).TargetValue, 50);
  EXPECT_EQ(Milestone(5).TargetValue, 50);
  EXPECT_EQ(Daily(1).AchievedValue, 1);
  EXPECT_EQ(Milestone(1).AchievedValue, 1);
}

TEST_F(QuestCounting, AFinishedOrClaimedQuestKeepsCounting) {
  Count(T::PlayGame, V::Classic, 4);
  EXPECT_EQ(Daily(0).AchievedValue, 4) << "past the target of 3";
  Daily(0).isCompleted = true;
  Count(T::PlayGame, V::Classic, 1);
  EXPECT_EQ(Daily(0).AchievedValue, 5);
  // Count adds one at a time: the first step reaches INT64_MAX and the next two must leave it
  // there, as signed overflow is undefined.
  Daily(0).AchievedValue = INT64_MAX - 1;
  Count(T::PlayGame, V::Classic, 3);
  EXPECT_EQ(Daily(0).AchievedValue, INT64_MAX) << "held at the limit";
}

TEST_F(QuestCounting, ThePendingCountIsTheFinishedUnclaimedQuestsOfBothLists) {
  EXPECT_EQ(qm().pendingQuestCount(), 0);
  Count(T::PlayGame, V::Classic, 3);
  Count(T::WonGame, V::Classic, 3);
  EXPECT_EQ(qm().pendingQuestCount(), 2);
  Daily(1).isCompleted = true;
  EXPECT_EQ(qm().pendingQuestCount(), 1);
  // The daily list has no daily-bonus quest, so these twenty counts finish milestone 8 alone.
  Count(T::DailyBonus, V::Classic, 20);
  EXPECT_EQ(qm().pendingQuestCount(), 2) << "milestone 8 at 20 / 20";
  // 3 + 47 reaches milestone 0's target of 50. Daily 0 goes far past its own target but was
  // already pending, so the total rises by just one.
  Count(T::PlayGame, V::Classic, 47);
  EXPECT_EQ(qm().pendingQuestCount(), 3) << "milestone 0 at 50 / 50";
}

TEST_F(QuestCounting, TheDailyResetZeroesAndUnclaimsTheDailyListOnlyAndSavesNothing) {
  Count(T::PlayGame, V::Classic, 5);
  Count(T::WatchVideo, V::Classic, 2);
  Daily(0).isCompleted = true;
  // Taken after the last count and before the reset. Had the reset saved, its zeros would make the
  // text differ at the end.
  const std::string before = Stored().GetString("Quest");
  qm().ResetDailyQuest();
  for (const auto& q : qm().DailyQuests) {
    EXPECT_EQ(q->AchievedValue, 0) << q->Name;
    EXPECT_FALSE(q->isCompleted) << q->Name;
  }
  EXPECT_EQ(Daily(0).TargetValue, 3);
  EXPECT_EQ(Daily(0).Bonus, 1000);
  EXPECT_EQ(Milestone(0).AchievedValue, 5);
  EXPECT_EQ(Milestone(6).AchievedValue, 2);
  EXPECT_EQ(Stored().GetString("Quest"), before);
}

// Each renewal adds value x 25 / 100 in whole numbers to the already truncated result: 50 + 12 =
// 62, then 62 + 15 = 77, where compounding without truncation would reach 78. The bonus grows the
// same way: 46,875 + 11,718 = 58,593.
TEST_F(QuestCounting, ARenewedMilestoneGrowsAQuarterTruncatedEachTime) {
  QuestVo& m = Milestone(0);
  const int64_t targets[] = {62, 77, 96, 120, 150};
  const int64_t bonuses[] = {37500, 46875, 58593, 73241, 91551};
  for (int i = 0; i < 5; ++i) {
    m.AchievedValue = m.TargetValue;
    m.isCompleted = true;
    EXPECT_TRUE(qm().UpdateCompletedQuest(m));
    EXPECT_EQ(m.TargetValue, targets[i]) << i;
    EXPECT_EQ(m.Bonus, bonuses[i]) << i;
    EXPECT_EQ(m.AchievedValue, 0);
    EXPECT_FALSE(m.isCompleted);
  }
  EXPECT_EQ(m.Name, "Play Classic Game 50 times") << "names are never rewritten";

  m.AchievedValue = 30;
  EXPECT_FALSE(qm().UpdateCompletedQuest(m)) << "an unclaimed milestone is left alone";
  EXPECT_EQ(m.TargetValue, 150);
  EXPECT_EQ(m.AchievedValue, 30);

  // The smallest target that grows is 4, which gains 1; below that the quarter truncates to
  // nothing.
  QuestVo tiny;
  tiny.TargetValue = 3;
  tiny.isCompleted = true;
  qm().UpdateCompletedQuest(tiny);
  EXPECT_EQ(tiny.TargetValue, 3) << "3 x 25 / 100 is 0";
  // The bonus has room for 2 more, so its quarter must stop at the limit. The target's new value
  // fits in 64 bits, but target x 25 does not, so the quarter cannot be taken by multiplying
  // first.
  QuestVo huge;
  huge.Bonus = INT64_MAX - 2;
  huge.TargetValue = INT64_MAX / 2;
  huge.isCompleted = true;
  qm().UpdateCompletedQuest(huge);
  EXPECT_EQ(huge.Bonus, INT64_MAX);
  EXPECT_EQ(huge.TargetValue, INT64_MAX / 2 + INT64_MAX / 8);
}

// Needs no running game, since writing and reading the text work on plain quest data.
TEST(QuestJson, KeysInTheirOrderEnumsAsIntegersFlagsAsBooleans) {
  QuestData d;
  d.DailyQuest.push_back(QuestManager::GetQuest(0, "Play \"Classic\"", QuestType::PlayGame, 3, 1000, Varient::Classic));
  // Nine thousand million does not fit in 32 bits, so a narrower type anywhere on the way would
  // show.
  d.MilestoneQuest.push_back(
      QuestManager::GetQuest(0, "Win Private", QuestType::WonGame, 9000000000LL, 50000, Varient::Private));
  d.MilestoneQuest[0]->AchievedValue = 7;
  d.MilestoneQuest[0]->isCompleted = true;
  // The whole text is compared, so key order counts as well. Kinds and variants are stored as
  // numbers (PlayGame 1, Private 2), and renumbering either enum would change the meaning of
  // profiles already saved.
  EXPECT_EQ(QuestJson(d),
            R"({"DailyQuest":[{"id":0,"Name":"Play \"Classic\"","questType":1,"Bonus":1000,"TargetValue":3,)"
            R"("AchievedValue":0,"tableType":0,"isCompleted":false}],"MilestoneQuest":[{"id":0,"Name":"Win Private",)"
            R"("questType":2,"Bonus":50000,"TargetValue":9000000000,"AchievedValue":7,"tableType":2,"isCompleted":true}]})");
  EXPECT_EQ(QuestJson(QuestData{}), R"({"DailyQuest":[],"MilestoneQuest":[]})");

  // Read back as written.
  QuestRead r = ReadQuestJson(QuestJson(d), QuestManager::MakeQuests());
  ASSERT_TRUE(r.readable);
  EXPECT_TRUE(r.problems.empty());
  // One milestone comes back although the defaults passed in have nine: the list read is not
  // padded from them.
  ASSERT_EQ(r.data.MilestoneQuest.size(), 1u);
  EXPECT_EQ(r.data.DailyQuest[0]->Name, "Play \"Classic\"");
  EXPECT_EQ(r.data.MilestoneQuest[0]->TargetValue, 9000000000LL);
  EXPECT_EQ(r.data.MilestoneQuest[0]->tableType, Varient::Private);
  EXPECT_TRUE(r.data.MilestoneQuest[0]->isCompleted);
}

TEST_F(QuestCounting, TheStoredTextListsEveryDefaultQuestInOrder) {
  // A single count is enough to have both lists written out in full.
  Count(T::ShareBonus, V::Classic, 1);
  const std::string text = Stored().GetString("Quest");
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins.
  EXPECT_EQ(text.rfind(R"({"DailyQuest":[{"id":0,"Name":"Play Classic Game 3 times","questType":1,"Bonus":1000,)"
                       R"("TargetValue":3,"AchievedValue":0,"tableType":0,"isCompleted":false},)",
                       0),
            0u)
      << text;
  // Runs across the end of the daily list, proving that quest 7 is its last entry.
  EXPECT_NE(text.find(R"({"id":7,"Name":"Share and earn chips","questType":4,"Bonus":1000,"TargetValue":2,)"
                      R"("AchievedValue":1,"tableType":0,"isCompleted":false}],"MilestoneQuest":[)"),
            std::string::npos)
      << text;
  // Includes the closing brackets of the list and of the whole object, so milestone 8 must be the
  // last milestone.
  EXPECT_NE(text.find(R"({"id":8,"Name":"Collect daily bonus 20 times","questType":5,"Bonus":10000,)"
                      R"("TargetValue":20,"AchievedValue":0,"tableType":0,"isCompleted":false}]})"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace questtest
