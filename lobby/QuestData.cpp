// The stored "Quest" text: writing it key by key in its fixed order, and
// reading it back quest by quest; see QuestData.h.
#include "lobby/QuestData.h"

#include <limits>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using Ordered = nlohmann::ordered_json;
using Json = nlohmann::json;

// Turns the two quest lists into one JSON text and back. Writing goes through an ordered document
// that fixes the key order. Reading parses the text, then takes each list entry by entry: a
// checked entry becomes a new record, a bad one gives way to the default at its position or is
// dropped, and each repair adds a line to the problems. The records returned are new ones, so
// changing them leaves the defaults as they were.
constexpr const char* kDaily = "DailyQuest";
constexpr const char* kMilestone = "MilestoneQuest";

// The order of these assignments is the stored key order, since ordered_json keeps insertion order
// where plain json would sort the names.
Ordered QuestObject(const QuestVo& q) {
  Ordered o = Ordered::object();
  o["id"] = q.id;
  o["Name"] = q.Name;
  o["questType"] = static_cast<int32_t>(q.questType);
  o["Bonus"] = q.Bonus;
  o["TargetValue"] = q.TargetValue;
  o["AchievedValue"] = q.AchievedValue;
  o["tableType"] = static_cast<int32_t>(q.tableType);
  o["isCompleted"] = q.isCompleted;
  return o;
}

Ordered ListArray(const std::vector<QuestVoPtr>& list) {
  Ordered a = Ordered::array();
  for (const QuestVoPtr& q : list)
    if (q) a.push_back(QuestObject(*q));
  return a;
}

// A JSON integer within [lo, hi]; none for anything else (a fraction, a text,
// an unsigned value past the signed range).
std::optional<int64_t> Integer(const Json& o, const char* key, int64_t lo, int64_t hi) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return std::nullopt;
  int64_t v = 0;
  // The parser holds a non-negative integer as unsigned, so 9223372036854775808, one past the
  // signed maximum, is refused here instead of turning negative in the cast.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    v = static_cast<int64_t>(u);
  } else {
    v = it->get<int64_t>();
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// The quest at position index as this game writes it, or what is wrong
// with it (the first key that is not).
std::optional<QuestVo> ReadQuest(const Json& o, int64_t index, std::string& bad) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  QuestVo q;
  if (!o.is_object()) {
    bad = "not a quest object";
    return std::nullopt;
  }
  // Equal bounds make this an equality test: the entry at index 2 must hold id 2.
  const auto id = Integer(o, "id", index, index);
  const auto type = Integer(o, "questType", 1, 5);
  const auto bonus = Integer(o, "Bonus", 0, kMax);
  const auto target = Integer(o, "TargetValue", 1, kMax);  // the bar divides by it
  const auto achieved = Integer(o, "AchievedValue", 0, kMax);
  const auto variant = Integer(o, "tableType", 0, 2);
  auto name = o.find("Name");
  auto done = o.find("isCompleted");
  if (!id) bad = "\"id\"";
  else if (name == o.end() || !name->is_string()) bad = "\"Name\"";
  else if (!type) bad = "\"questType\"";
  else if (!bonus) bad = "\"Bonus\"";
  else if (!target) bad = "\"TargetValue\"";
  else if (!achieved) bad = "\"AchievedValue\"";
  else if (!variant) bad = "\"tableType\"";
  else if (done == o.end() || !done->is_boolean()) bad = "\"isCompleted\"";
  // The caller must pass bad in empty, as any text in it counts as a failure. Past this check the
  // optionals and iterators read below are known to hold values.
  if (!bad.empty()) {
    bad += " missing or out of range";
    return std::nullopt;
  }
  q.id = static_cast<int32_t>(*id);
  q.Name = name->get<std::string>();
  q.questType = static_cast<QuestType>(*type);
  q.Bonus = *bonus;
  q.TargetValue = *target;
  q.AchievedValue = *achieved;
  q.tableType = static_cast<Varient>(*variant);
  q.isCompleted = done->get<bool>();
  return q;
}

// Copying the pointers alone would share records with the defaults. A null becomes a blank quest,
// which keeps the later ones at their positions.
std::vector<QuestVoPtr> Copies(const std::vector<QuestVoPtr>& list) {
  std::vector<QuestVoPtr> out;
  for (const QuestVoPtr& q : list) out.push_back(std::make_shared<QuestVo>(q ? *q : QuestVo{}));
  return out;
}

std::vector<QuestVoPtr> ReadList(const Json& doc, const char* key, const std::vector<QuestVoPtr>& defaults,
                                 std::vector<std::string>& problems) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_array()) {
    problems.push_back(fmt::format("{}: {}; the default list instead", key, it == doc.end() ? "missing" : "not a list"));
    return Copies(defaults);
  }
  // With 8 defaults, a bad entry 3 becomes default 3 and a bad entry 8 is dropped. A shorter
  // stored list is not filled up: 5 good entries give 5 quests, and an empty array gives an empty
  // list with no problem noted.
  std::vector<QuestVoPtr> out;
  for (size_t i = 0; i < it->size(); ++i) {
    std::string bad;
    if (auto q = ReadQuest((*it)[i], static_cast<int64_t>(i), bad)) {
      out.push_back(std::make_shared<QuestVo>(std::move(*q)));
    } else if (i < defaults.size() && defaults[i]) {
      problems.push_back(fmt::format("{}[{}]: {}; the default quest instead", key, i, bad));
      out.push_back(std::make_shared<QuestVo>(*defaults[i]));
    } else {
      problems.push_back(fmt::format("{}[{}]: {}; dropped", key, i, bad));
    }
  }
  return out;
}

}  // namespace

std::string QuestJson(const QuestData& data) {
  Ordered doc = Ordered::object();
  doc[kDaily] = ListArray(data.DailyQuest);
  doc[kMilestone] = ListArray(data.MilestoneQuest);
  // A name with broken UTF-8 is written with U+FFFD rather than failing the save.
  return doc.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

QuestRead ReadQuestJson(const std::string& text, const QuestData& defaults) {
  QuestRead r;
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    // Here readable stays false and problems stays empty, so a caller must check both to know
    // whether the text was taken as it stood.
    r.data.DailyQuest = Copies(defaults.DailyQuest);
    r.data.MilestoneQuest = Copies(defaults.MilestoneQuest);
    return r;
  }
  r.readable = true;
  r.data.DailyQuest = ReadList(doc, kDaily, defaults.DailyQuest, r.problems);
  r.data.MilestoneQuest = ReadList(doc, kMilestone, defaults.MilestoneQuest, r.problems);
  return r;
}
