// The table screen's own controller: the seats' panels, the round counter,
// the pot label, the start banner, the screen's buttons and the user's-turn
// cue. It starts every round (GameStart) and keeps the round state of the
// four seats (PlayersData, by seat 0..3).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "table/records.h"

class PlayUI : public eng::Behaviour {
 public:
  static PlayUI* Inst;

  eng::Vec3 betCoinRef;                    // world position of the pot
  eng::Node* player2Pos = nullptr;         // seat 2's panel
  std::array<eng::Vec3, 2> player2PosRef;  // local: normal place, place beside a top-right banner
  std::array<eng::Text*, 4> player_bid{};  // "made/bid", by seat
  std::array<eng::Text*, 4> player_name{};
  std::array<eng::Text*, 4> player_chip{};
  std::array<eng::ImageView*, 4> player_profile{};
  std::array<eng::ImageView*, 4> DealerTag{};
  eng::Text* TableBootvalue = nullptr;
  eng::Node* GameStartLabel = nullptr;
  eng::Text* GameStartTime = nullptr;
  eng::Text* roundText = nullptr;
  std::vector<TableUserDataPtr> PlayersData;      // by seat
  std::vector<TableUserDataPtr> tmp_PlayersData;  // the next round's, while built
  bool isMyTurn = false;
  int _currentRound = 0;  // 1..TotalRound; 0 before the first
  eng::ImageView* table = nullptr;
  std::array<eng::Color, 2> tableDim;  // normal, blink
  bool isIndicating = false;
  int counter = 0;  // frames of the cue, 0..29
  int index = 1;    // blink phase
  int dealer = 0;   // seat dealing this round

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Escape / the device's back key: closes a scorecard opened to look at, else asks to leave.
  bool OnBackKey() override;

  void GameStart();
  void SetTableInfo(double amount);
  void SetPlayer2Pos();
  void DisplayScoreBoard();
  void onPlayingScreenButtonclick(const std::string& str);

  void ShowRoundText();
  // Name, chips and picture of every seat from GS._playersUIInfo.
  void SetPlayersInfo();

 private:
  uint64_t last_frame_ = 0;
};
