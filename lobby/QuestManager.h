// QuestManager: the daily and milestone quests, kept for the whole run.
// Made at launch (CreateQuestManager) and reached through Inst by the table
// setup, the result, the wheel, the share answer, the dashboard's badge and
// the quest popup.
//
// Progress counts on the first quest of each list whose kind and variant
// match; a finished or claimed quest keeps counting. A daily quest stays
// claimed until the next daily reset; a milestone is renewed when its claim
// is paid (a quarter harder and a quarter richer), so what is played after
// the claim counts towards the next target.
//
// The lists reach the store (under "Quest", see QuestData.h) at every
// progress update, at a claim (with its chips, in the same store write),
// and when the quest popup clamps or renews a row. Every save also marks the
// store's lists as of this format ("questUpdate" 1), so lists a new profile
// earns are never taken for an earlier format's at the next launch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/QuestData.h"
#include "platform/behaviour.h"
#include "table/records.h"

class QuestManager : public eng::Behaviour {
 public:
  static inline QuestManager* Inst = nullptr;

  std::vector<QuestVoPtr> DailyQuests;
  std::vector<QuestVoPtr> MileStoneQuests;

  QuestManager() { has_update = false; }
  void Awake() override { Inst = this; }
  void Start() override { LoadQuests(); }  // after the game state's start: a legacy profile is converted by then
  void OnDestroy() override {
    if (Inst == this) Inst = nullptr;
  }

  // Counts value on the matching quest of each list, then saves.
  virtual void UpdateQuest(QuestType questType, int64_t value, Varient tableType);
  // Quests of both lists finished and not claimed.
  virtual int32_t pendingQuestCount() const;
  // Every daily quest back to 0 and unclaimed; does not save by itself.
  virtual void ResetDailyQuest();
  // A claimed milestone renewed: unclaimed at 0, target and bonus each up a
  // quarter (truncated). Returns whether it was claimed (and so renewed).
  bool UpdateCompletedQuest(QuestVo& vo);

  // A claim being paid: a claimed milestone renews, and the lists are put in
  // the store for the save that pays the chips (the caller's CoinAdd), so
  // that the claim and its chips are written together.
  void RecordClaim(const QuestVoPtr& vo);
  bool IsMilestone(const QuestVoPtr& vo) const;

  // Badge, "version", the marker and "Quest" put in the store; Save flushes it too.
  void WriteQuests();
  void Save();

  // The default lists and one default quest.
  static QuestData MakeQuests();
  static QuestVoPtr GetQuest(int32_t id, const std::string& Name, QuestType questType, int64_t TargetValue,
                             int64_t Bonus, Varient tableType);

  // Reads the stored lists, or builds the defaults (start-up; once).
  void LoadQuests();

 private:
  void ResetOldFormat();
  void TakeStored(const std::string& text);
  bool loaded_ = false;
};

// The kept quest manager under the engine's root (launch).
QuestManager* CreateQuestManager();
