// The quest lists' stored text (the store's "Quest" value): whatever it
// holds reads as lists the game can use, and those lists, written and read
// again, come back the same with nothing to repair.
// Dictionary: fuzz/json.dict
#include "fuzz/common.h"
#include "lobby/QuestData.h"
#include "lobby/QuestManager.h"

namespace {

bool Same(const std::vector<QuestVoPtr>& a, const std::vector<QuestVoPtr>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const QuestVo &x = *a[i], &y = *b[i];
    if (x.id != y.id || x.Name != y.Name || x.questType != y.questType || x.Bonus != y.Bonus ||
        x.TargetValue != y.TargetValue || x.AchievedValue != y.AchievedValue || x.tableType != y.tableType ||
        x.isCompleted != y.isCompleted)
      return false;
  }
  return true;
}

void CheckUsable(const std::vector<QuestVoPtr>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    FUZZ_CHECK(list[i] != nullptr, "every quest is a record");
    FUZZ_CHECK(list[i]->id == static_cast<int32_t>(i), "a quest's id is its position");
    FUZZ_CHECK(list[i]->TargetValue >= 1 && list[i]->AchievedValue >= 0, "a quest's counts are usable");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QuestData defaults = QuestManager::MakeQuests();
  const QuestRead r = ReadQuestJson(fuzz::Text(data, size), defaults);
  CheckUsable(r.data.DailyQuest);
  CheckUsable(r.data.MilestoneQuest);
  if (!r.readable)
    FUZZ_CHECK(
        Same(r.data.DailyQuest, defaults.DailyQuest) && Same(r.data.MilestoneQuest, defaults.MilestoneQuest),
        "an unreadable text gives the default lists");

  const QuestRead again = ReadQuestJson(QuestJson(r.data), defaults);
  FUZZ_CHECK(again.readable && again.problems.empty(), "the written lists read back with nothing to repair");
  FUZZ_CHECK(Same(again.data.DailyQuest, r.data.DailyQuest) &&
                 Same(again.data.MilestoneQuest, r.data.MilestoneQuest),
             "the written lists read back the same");
  return 0;
}
