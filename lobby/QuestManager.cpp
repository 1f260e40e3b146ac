// The quest manager: the default lists, reading and repairing the stored
// ones at start-up, counting, the daily reset, milestone renewal and saving.
#include "lobby/QuestManager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "lobby/DashboardUI.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "quillane_version.h"

namespace {

constexpr const char* kQuestKey = "Quest";
constexpr const char* kMarkerKey = "questUpdate";
constexpr int kCurrentFormat = 1;

eng::PreferenceStore& Store() {
  return eng::PreferenceStore::instance();
}

int64_t AddClamped(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int64_t>::max() : 0;
  return std::max<int64_t>(sum, 0);
}

// v + v x 25 / 100 in whole numbers: for a count of 0 or more, v x 25 / 100
// truncated is v / 4, which cannot overflow as the product could.
int64_t GrowByAQuarter(int64_t v) {
  return AddClamped(v, v / 4);
}

// Beside the store file, named after the local date and time: where a stored
// quest text the game could not take as it stood is kept.
std::string KeptTextPath() {
  const eng::DateTime t = eng::Engine::get().clock().local_now();
  const std::string base = fmt::format("{}.quest-{:04}{:02}{:02}-{:02}{:02}{:02}", Store().path(), t.year, t.month,
                                       t.day, t.hour, t.minute, t.second);
  std::string name = base;
  for (int n = 2; eng::file_exists(name); ++n) name = fmt::format("{}-{}", base, n);
  return name;
}

}  // namespace

QuestData QuestManager::MakeQuests() {
  using T = QuestType;
  using V = Varient;
  QuestData d;
  d.DailyQuest = {
      GetQuest(0, "Play Classic Game 3 times", T::PlayGame, 3, 1000, V::Classic),
      GetQuest(1, "Win Classic Game 3 times", T::WonGame, 3, 5000, V::Classic),
      GetQuest(2, "Play Quick Game 5 times", T::PlayGame, 5, 1000, V::Quick),
      GetQuest(3, "Win Quick Game 5 times", T::WonGame, 5, 5000, V::Quick),
      GetQuest(4, "Play Private Game 5 times", T::PlayGame, 5, 1000, V::Private),
      GetQuest(5, "Win Private Game 5 times", T::WonGame, 5, 5000, V::Private),
      GetQuest(6, "Watch video for 5 times", T::WatchVideo, 5, 1500, V::Classic),
      GetQuest(7, "Share and earn chips", T::ShareBonus, 2, 1000, V::Classic),
  };
  // The names are display text only: two of them say 100 where the target is 50.
  d.MilestoneQuest = {
      GetQuest(0, "Play Classic Game 50 times", T::PlayGame, 50, 30000, V::Classic),
      GetQuest(1, "Win Classic Game 100 times", T::WonGame, 50, 100000, V::Classic),
      GetQuest(2, "Play Quick Game 50 times", T::PlayGame, 50, 25000, V::Quick),
      GetQuest(3, "Win Quick Game 100 times", T::WonGame, 100, 50000, V::Quick),
      GetQuest(4, "Play Private Game 50 times", T::PlayGame, 50, 30000, V::Private),
      GetQuest(5, "Win Private Game 100 times", T::WonGame, 50, 50000, V::Private),
      GetQuest(6, "Watch video for 50 times", T::WatchVideo, 50, 10000, V::Classic),
      GetQuest(7, "Share and earn coins", T::ShareBonus, 50, 10000, V::Classic),
      GetQuest(8, "Collect daily bonus 20 times", T::DailyBonus, 20, 10000, V::Classic),
  };
  return d;
}

QuestVoPtr QuestManager::GetQuest(int32_t id, const std::string& Name, QuestType questType, int64_t TargetValue,
                                  int64_t Bonus, Varient tableType) {
  auto q = std::make_shared<QuestVo>();
  q->id = id;
  q->Name = Name;
  q->questType = questType;
  q->TargetValue = TargetValue;
  q->Bonus = Bonus;
  q->tableType = tableType;
  return q;
}

void QuestManager::LoadQuests() {
  if (loaded_) return;
  loaded_ = true;
  if (Store().HasKey(kQuestKey) && Store().GetInt(kMarkerKey, 0) != kCurrentFormat) ResetOldFormat();
  if (Store().HasKey(kQuestKey)) {
    TakeStored(Store().GetString(kQuestKey));
    return;
  }
  // Not saved until the first progress update.
  QuestData d = MakeQuests();
  DailyQuests = std::move(d.DailyQuest);
  MileStoneQuests = std::move(d.MilestoneQuest);
}

void QuestManager::ResetOldFormat() {
  eng::log::info("Quest reset =======");
  // The marker says which format the stored lists are in; an earlier release
  // wrote none (0), so this is its value plus one. Any other value is set to
  // the current format too, or the lists would be reset at every launch.
  Store().SetInt(kMarkerKey, kCurrentFormat);
  Store().DeleteKey(kQuestKey);
  Store().Save();
}

void QuestManager::TakeStored(const std::string& text) {
  const QuestRead r = ReadQuestJson(text, MakeQuests());
  DailyQuests = r.data.DailyQuest;
  MileStoneQuests = r.data.MilestoneQuest;
  if (r.readable && r.problems.empty()) return;

  // Lose nothing: the text as it was goes to a file beside the store, then
  // the lists as taken are written back, so the next start reads them clean.
  const std::string kept = KeptTextPath();
  const bool copied = eng::write_file_atomic(kept, text);
  if (!r.readable)
    eng::log::error(fmt::format("quests: the stored \"{}\" is not a JSON object; starting from the default lists",
                                kQuestKey));
  for (const std::string& p : r.problems) eng::log::error(fmt::format("quests: stored \"{}\": {}", kQuestKey, p));
  if (!copied) {
    eng::log::error(fmt::format("quests: could not keep the stored text as {}; it is left in the store until the "
                                "next progress update",
                                kept));
    return;
  }
  eng::log::error(fmt::format("quests: kept the stored text as {}", kept));
  Save();
}

void QuestManager::UpdateQuest(QuestType questType, int64_t value, Varient tableType) {
  LoadQuests();
  for (std::vector<QuestVoPtr>* list : {&DailyQuests, &MileStoneQuests}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const QuestVoPtr& q) {
      return q && q->questType == questType && q->tableType == tableType;
    });
    if (it != list->end()) (*it)->AchievedValue = AddClamped((*it)->AchievedValue, value);
  }
  Save();
}

int32_t QuestManager::pendingQuestCount() const {
  int32_t n = 0;
  for (const std::vector<QuestVoPtr>* list : {&DailyQuests, &MileStoneQuests})
    for (const QuestVoPtr& q : *list) n += q && !q->isCompleted && q->AchievedValue >= q->TargetValue;
  return n;
}

void QuestManager::ResetDailyQuest() {
  LoadQuests();
  for (const QuestVoPtr& q : DailyQuests) {
    if (!q) continue;
    q->AchievedValue = 0;
    q->isCompleted = false;
  }
}

bool QuestManager::UpdateCompletedQuest(QuestVo& vo) {
  if (!vo.isCompleted) return false;
  vo.isCompleted = false;
  vo.AchievedValue = 0;
  vo.Bonus = GrowByAQuarter(vo.Bonus);
  vo.TargetValue = GrowByAQuarter(vo.TargetValue);
  return true;
}

bool QuestManager::IsMilestone(const QuestVoPtr& vo) const {
  return vo && std::find(MileStoneQuests.begin(), MileStoneQuests.end(), vo) != MileStoneQuests.end();
}

void QuestManager::RecordClaim(const QuestVoPtr& vo) {
  if (IsMilestone(vo)) UpdateCompletedQuest(*vo);
  WriteQuests();
}

void QuestManager::WriteQuests() {
  if (DashboardUI::Inst) DashboardUI::Inst->UpdateQuestNotification();
  auto& store = Store();
  store.SetString("version", QUILLANE_VERSION);
  store.SetInt(kMarkerKey, kCurrentFormat);
  QuestData d;
  d.DailyQuest = DailyQuests;
  d.MilestoneQuest = MileStoneQuests;
  store.SetString(kQuestKey, QuestJson(d));
}

void QuestManager::Save() {
  WriteQuests();
  Store().Save();
}

QuestManager* CreateQuestManager() {
  eng::Node* n = eng::Engine::get().root()->create_child("QuestManager");
  return n->add<QuestManager>();
}
