// The hand history writer: gathers one round from the controllers' reports
// and writes it as one JSON line when it is scored, and one line per table
// when it is paid out. Each line goes to the file whole and is checked: a
// line the disk refuses is cut back, logged and told once, and nothing more
// is written this run (the simulator and the headless runner then fail).
//
// Points (32-bit floats) are written as their shortest decimal that reads
// back as the same float; chips (64-bit floats holding whole numbers) as the
// shortest decimal of the double; both in fixed notation, never "1e+06".
#include "table/HandHistory.h"

#include <charconv>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "services/ToastHelper.h"

HandHistory* HandHistory::Inst = nullptr;

struct HandHistory::Round {
  int round = 0;
  Varient variant = Varient::Classic;
  int boot = 0, dealer = 0, first = 0;
  std::string players;  // the "players" array, written at the deal
  std::string hands;    // the "hands" array
  std::array<int, 4> bids{};
  std::array<bool, 4> nil{};
  std::string tricks;  // finished tricks, comma-separated objects
  int trick_count = 0;
  std::string plays;  // the trick being played
  int leader = -1;
};

namespace {

const char* const kWriteFailedToast = "Could not write the hand history. It is no longer recorded.";

std::unique_ptr<HandHistory>& Owned() {
  static std::unique_ptr<HandHistory> h;
  return h;
}

std::string Float(float f) {
  if (!std::isfinite(f)) return "0";
  char buf[64];  // fixed notation of any float fits
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  return std::string(buf, p);
}

std::string Chips(double d) {
  if (!std::isfinite(d)) return "0";
  char buf[400];  // fixed notation of any double fits
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, p);
}

// A JSON string; bytes that are not UTF-8 become U+FFFD rather than failing.
std::string Str(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T, class F>
std::string Array(const T& items, F each) {
  std::string out = "[";
  bool first = true;
  for (const auto& i : items) {
    if (!first) out += ',';
    first = false;
    out += each(i);
  }
  return out + "]";
}

}  // namespace

bool HandHistory::Open(const std::string& file, std::string* why) {
  Close();
  auto h = std::make_unique<HandHistory>();
  std::string reason;
  if (!h->file_.open(file, &reason)) {
    eng::log::error(fmt::format("hand history: cannot open {} for writing ({}); nothing is recorded", file, reason));
    if (why) *why = reason;
    return false;
  }
  h->path_ = file;
  Owned() = std::move(h);
  Inst = Owned().get();
  return true;
}

void HandHistory::Close() {
  Inst = nullptr;
  Owned().reset();
}

std::string HandHistory::WriteError() {
  return Inst ? Inst->error_ : std::string();
}

void HandHistory::Write(const std::string& line) {
  if (text_) {
    *text_ += line;
    return;
  }
  if (!error_.empty()) return;
  std::string why;
  if (file_.write_line(line, &why)) return;
  error_ = fmt::format("cannot write the hand history to {} ({}); nothing more is recorded", path_, why);
  file_.close();
  eng::log::error("hand history: " + error_);
  ToastHelper::ShowToast(kWriteFailedToast, 2);
}

void HandHistory::BeginTable() {
  ++table_;
  round_.reset();
  begun_ = true;
}

void HandHistory::BeginTable(int number) {
  table_ = number - 1;
  BeginTable();
}

namespace {

std::string PlayersArray(const std::array<HandHistory::Seat, 4>& players) {
  std::string ps = "[";
  for (int s = 0; s < 4; ++s) {
    const HandHistory::Seat& p = players[s];
    if (s) ps += ',';
    ps += fmt::format("{{\"seat\":{},\"id\":{},\"name\":{},\"chips\":{}}}", s, p.id, Str(p.name),
                      Chips(p.chips));
  }
  return ps + "]";
}

}  // namespace

void HandHistory::OnDeal(int round, Varient variant, int boot, int dealer, int first,
                         const std::array<std::shared_ptr<TablePlayerUIInfo>, 4>& players,
                         const std::array<CardList, 4>& hands) {
  std::array<Seat, 4> seats;
  for (int s = 0; s < 4; ++s)
    if (const PlayerInfo* p = players[s] ? players[s]->detail.get() : nullptr)
      seats[s] = Seat{p->userId, p->username, p->chip};
  BeginRound(round, variant, boot, dealer, first, PlayersArray(seats), Array(hands, [](const CardList& hand) {
               return Array(hand, [](const CardPtr& c) { return Str(c ? c->card_name : std::string()); });
             }));
}

void HandHistory::OnDeal(int round, Varient variant, int boot, int dealer, int first,
                         const std::array<Seat, 4>& players, const std::array<rules::Cards, 4>& hands) {
  BeginRound(round, variant, boot, dealer, first, PlayersArray(players), Array(hands, [](rules::Cards hand) {
               std::string out = "[";
               for (rules::Cards m = hand; m; m &= m - 1) {
                 if (out.size() > 1) out += ',';
                 out += '"' + rules::CodeOf(rules::Lowest(m)) + '"';  // codes need no escapes
               }
               return out + "]";
             }));
}

void HandHistory::BeginRound(int round, Varient variant, int boot, int dealer, int first, std::string players,
                             std::string hands) {
  // Table setup may not have announced the table: its first deal does.
  if (round <= 1 && !begun_) ++table_;
  begun_ = false;
  auto r = std::make_shared<Round>();
  r->round = round;
  r->variant = variant;
  r->boot = boot;
  r->dealer = dealer;
  r->first = first;
  r->players = std::move(players);
  r->hands = std::move(hands);
  round_ = std::move(r);
}

void HandHistory::OnBid(int seat, int bid, bool nil) {
  if (!round_ || seat < 0 || seat > 3) return;
  round_->bids[seat] = bid;
  round_->nil[seat] = nil;
}

void HandHistory::OnPlay(int seat, const std::string& code) {
  if (!round_) return;
  if (round_->leader < 0) {
    round_->leader = seat;
    round_->plays.clear();
  } else {
    round_->plays += ',';
  }
  round_->plays += fmt::format("[{},{}]", Str(code), seat);
}

void HandHistory::OnTrickWon(int winner) {
  if (!round_ || round_->leader < 0) return;
  if (round_->trick_count++) round_->tricks += ',';
  round_->tricks +=
      fmt::format("{{\"leader\":{},\"plays\":[{}],\"winner\":{}}}", round_->leader, round_->plays, winner);
  round_->leader = -1;
  round_->plays.clear();
}

void HandHistory::OnRoundScored(const std::array<int, 4>& made, const std::array<float, 4>& points,
                                const std::array<float, 4>& totals) {
  if (!round_ || (!file_.is_open() && !text_)) return;
  const Round& r = *round_;
  auto ints = [](const auto& a) { return Array(a, [](int v) { return std::to_string(v); }); };
  auto floats = [](const auto& a) { return Array(a, [](float v) { return Float(v); }); };
  std::string line = fmt::format(
      "{{\"type\":\"round\",\"table\":{},\"round\":{},\"variant\":\"{}\",\"boot\":{},\"dealer\":{},"
      "\"first\":{},\"players\":{},\"hands\":{},\"bids\":{},\"nil\":{},\"tricks\":[{}],\"made\":{},"
      "\"points\":{},\"totals\":{}}}\n",
      table_, r.round, VarientName(r.variant), r.boot, r.dealer, r.first, r.players, r.hands, ints(r.bids),
      Array(r.nil, [](bool b) { return std::string(b ? "true" : "false"); }), r.tricks, ints(made),
      floats(points), floats(totals));
  Write(line);
  round_.reset();
}

void HandHistory::OnTablePaid(const std::array<float, 4>& totals, const std::vector<int>& winners, int prize,
                              const std::array<double, 4>& chips, bool topup) {
  if (!file_.is_open() && !text_) return;
  std::string line = fmt::format(
      "{{\"type\":\"table\",\"table\":{},\"totals\":{},\"winners\":{},\"prize\":{},\"chips\":{},\"topup\":{}}"
      "}\n",
      table_, Array(totals, [](float v) { return Float(v); }),
      Array(winners, [](int s) { return std::to_string(s); }), prize,
      Array(chips, [](double c) { return Chips(c); }), topup ? "true" : "false");
  Write(line);
}
