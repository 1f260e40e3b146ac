// The quest records and their stored form.
//
// A quest list is in display order and a quest's id is its position in it.
// The store keeps both lists as one JSON text under "Quest":
//   {"DailyQuest":[q, ...],"MilestoneQuest":[q, ...]}
// each q an object with the keys, in this order, "id", "Name", "questType",
// "Bonus", "TargetValue", "AchievedValue", "tableType" and "isCompleted";
// QuestType and Varient as their integers, the counts as plain integers,
// the flag as true or false.
//
// Quests are shared records: the manager's lists and the quest popup's rows
// hold the same QuestVo, so a claim or a renewal made through a row is the
// manager's change.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/records.h"

// Stored as its integer value.
enum class QuestType : int32_t { PlayGame = 1, WonGame = 2, WatchVideo = 3, ShareBonus = 4, DailyBonus = 5 };

struct QuestVo {
  int32_t id = 0;
  std::string Name;
  QuestType questType = static_cast<QuestType>(0);  // 0: no valid type yet
  int64_t Bonus = 0;                                // chips paid on claiming
  int64_t TargetValue = 0;
  int64_t AchievedValue = 0;  // may run past the target until a row shows it
  Varient tableType = Varient::Classic;  // Classic for the types that have no variant
  bool isCompleted = false;              // claimed
};
using QuestVoPtr = std::shared_ptr<QuestVo>;

struct QuestData {
  std::vector<QuestVoPtr> DailyQuest;
  std::vector<QuestVoPtr> MilestoneQuest;
};

// The stored text of both lists (one line, keys in the order above).
std::string QuestJson(const QuestData& data);

// A stored text read back. A quest that is not as this game writes it (a key
// missing or of another type, a type or variant out of range, a target below
// 1, a negative count, an id other than its position) is replaced by the
// default quest at its position, or dropped past the defaults' end; a list
// that is missing or not an array is the default list. Each such repair is
// one line of problems.
struct QuestRead {
  bool readable = false;  // JSON holding an object; false: data is the defaults
  QuestData data;
  std::vector<std::string> problems;
};
QuestRead ReadQuestJson(const std::string& text, const QuestData& defaults);
