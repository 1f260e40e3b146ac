// The hand history: what happened at the table, round by round, written as
// JSON Lines. The table's controllers report to it when one is open
// (HandHistory::Inst set); the simulator, --history and the player's setting
// open one. Card codes as everywhere ("K-14"); seats 0..3.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "rules/cards.h"
#include "table/records.h"

class HandHistory {
 public:
  static HandHistory* Inst;  // null: nothing is recorded

  // A seat's occupant as the "players" entry writes it.
  struct Seat {
    int32_t id = 0;
    std::string name;
    double chips = 0;
  };

  HandHistory() = default;
  // Appends its lines to text instead of a file (the rules-only simulator
  // gathers each table's lines on the thread that plays it).
  explicit HandHistory(std::string* text) : text_(text) {}

  // Opens (appends to) file; returns false and logs when it cannot (why says
  // what is wrong: not a regular file, the system's error).
  static bool Open(const std::string& file, std::string* why = nullptr);
  static void Close();
  // Empty while every line got written; else what failed. After a failure
  // nothing more is written this run (logged, and told once in a toast).
  static std::string WriteError();

  // A table begins (called by table setup); numbering starts at 1 per file.
  void BeginTable();
  // A table numbered number begins (a run may continue another's numbering).
  void BeginTable(int number);
  // After the deal: the players with their chips after the boot was taken,
  // the hands in hand order by seat, the dealer and the first seat.
  void OnDeal(int round, Varient variant, int boot, int dealer, int first,
              const std::array<std::shared_ptr<TablePlayerUIInfo>, 4>& players,
              const std::array<CardList, 4>& hands);
  void OnDeal(int round, Varient variant, int boot, int dealer, int first, const std::array<Seat, 4>& players,
              const std::array<rules::Cards, 4>& hands);
  void OnBid(int seat, int bid, bool nil);
  void OnPlay(int seat, const std::string& code);
  void OnTrickWon(int winner);
  // After scoring: made, points and totals by seat.
  void OnRoundScored(const std::array<int, 4>& made, const std::array<float, 4>& points,
                     const std::array<float, 4>& totals);
  // After the payout.
  void OnTablePaid(const std::array<float, 4>& totals, const std::vector<int>& winners, int prize,
                   const std::array<double, 4>& chips, bool topup);
  // The simulator notes that the user's chips were set back before the table.
  void NoteTopUp() { pending_topup_ = true; }
  bool TakeTopUp() {
    bool t = pending_topup_;
    pending_topup_ = false;
    return t;
  }

 private:
  struct Round;
  void BeginRound(int round, Varient variant, int boot, int dealer, int first, std::string players,
                  std::string hands);
  void Write(const std::string& line);

  eng::AppendFile file_;
  std::string path_;
  std::string error_;
  std::string* text_ = nullptr;
  int table_ = 0;
  bool pending_topup_ = false;
  bool begun_ = false;  // BeginTable ran and the table's first deal has not come yet
  std::shared_ptr<Round> round_;
};
