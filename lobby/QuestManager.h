// Quest manager stand-in: the daily and milestone quests are built later.
// It is made at launch and kept, so callers (table setup, the result, the
// wheel, the dashboard's badge) reach it through Inst; until the quests
// exist it counts nothing and the badge stays hidden. The kinds keep their
// stored integer values.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"
#include "table/records.h"

enum class QuestType : int32_t { PlayGame = 1, WonGame = 2, WatchVideo = 3, ShareBonus = 4, DailyBonus = 5 };

class QuestManager : public eng::Behaviour {
 public:
  static inline QuestManager* Inst = nullptr;

  int32_t pendingQuestCount = 0;  // quests completed and not yet collected

  void Awake() override { Inst = this; }
  void OnDestroy() override {
    if (Inst == this) Inst = nullptr;
  }
  // Counts progress on the quests of that kind (and variant), then saves.
  virtual void UpdateQuest(QuestType /*questType*/, int64_t /*value*/, Varient /*tableType*/) {}
  virtual void ResetDailyQuest() {}
};

// The kept quest manager under the engine's root (launch).
QuestManager* CreateQuestManager();
