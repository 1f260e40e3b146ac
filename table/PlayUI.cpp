// The table screen's own controller: opening, the start of every round, the
// panels, the pot, the screen's buttons and the user's-turn blink.
#include "table/PlayUI.h"

#include "bidding/BidSelectUI.h"
#include "lobby/AlertUI.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "scoring/ScoreUI.h"
#include "scoring/WinUI.h"
#include "services/AdmobManagar.h"
#include "table/AppHooks.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/PlayCues.h"
#include "table/numfmt.h"

// Sets up the table screen, starts each round and answers its buttons and back key. Start zeroes
// the round counter and calls GameStart, which builds fresh seat records, asks DistributUI to
// deal, picks the dealer and hands control to the card distribution coroutine. Other screens are
// reached through their Inst pointers, usually tested for null first. Update runs apart from this
// flow and only drives the blink of the table's tint.
PlayUI* PlayUI::Inst = nullptr;

void PlayUI::Awake() {
  Inst = this;
}

void PlayUI::OnDestroy() {
  // A newer instance may already have registered itself in Awake, so only the current holder
  // clears the pointer.
  if (Inst == this) Inst = nullptr;
}

void PlayUI::Start() {
  // Without this the first Update would count every frame since frame 0 as elapsed and jump the
  // blink phase.
  last_frame_ = eng::Engine::get().clock().frame();
  _currentRound = 0;
  ShowRoundText();
  SetPlayersInfo();
  if (GS::Inst) SetTableInfo(GS::Inst->_tableInfo->boot_amount);
  GameStart();
  SetPlayer2Pos();
}

void PlayUI::ShowRoundText() {
  if (!roundText) return;
  int total = GS::Inst ? GS::Inst->_tableInfo->TotalRound : 0;
  roundText->text = "Round : " + std::to_string(_currentRound) + "/" + std::to_string(total);
}

void PlayUI::SetPlayersInfo() {
  if (!GS::Inst) return;
  auto& seats = GS::Inst->_playersUIInfo;
  for (size_t s = 0; s < 4 && s < seats.size(); ++s) {
    if (!seats[s]) continue;
    const PlayerInfo& p = *seats[s]->detail;
    if (player_name[s]) player_name[s]->text = GS::FilterTxt(p.username);
    if (player_chip[s]) player_chip[s]->text = GS::FormatNumber(p.chip);
    if (player_profile[s]) player_profile[s]->sprite = seats[s]->pp;
  }
}

void PlayUI::SetTableInfo(double amount) {
  if (TableBootvalue) TableBootvalue->text = FormatN0(amount);
}

void PlayUI::GameStart() {
  ++_currentRound;
  ShowRoundText();

  tmp_PlayersData.clear();
  for (int s = 0; s < 4; ++s) {
    // The first round starts from zero. Later rounds go through the HandData carry constructor,
    // which keeps TotalPoints and resets bid, tricks made and round points. The size test also
    // protects the PlayersData[s] read below.
    if (_currentRound < 2 || PlayersData.size() != 4)
      tmp_PlayersData.push_back(std::make_shared<TableUserData>());
    else
      tmp_PlayersData.push_back(std::make_shared<TableUserData>(PlayersData[s]->handDetail));
  }
  PlayersData.swap(tmp_PlayersData);
  tmp_PlayersData.clear();
  PlayCues::Changed();  // and the dealer's First_Turn below, read with it at the next Update

  for (int s = 0; s < 4; ++s) {
    if (player_bid[s]) player_bid[s]->text = "00/00";
    if (DealerTag[s]) DealerTag[s]->node()->local_scale = {0, 0, 0};
  }

  DistributUI* dist = DistributUI::Inst;
  if (!dist) return;
  // The dealer, turn and banner are set only after a successful deal, so a failure leaves with
  // none of them touched, though the round counter has already gone up.
  if (!dist->CardassignToPlayer()) {
    // Nothing to deal: a table that cannot start must not wait for ever.
    if (GS::Inst) GS::Inst->ShowToastMsg("Could not deal the cards. Please try again later.", 2);
    AppHooks::LoadSceneOrReport("Dashboard");
    return;
  }

  dealer = eng::Random::instance().Range(0, 4);
  // The seat after the dealer leads, wrapping round the table: dealer 3 gives (3 + 1) % 4 = 0, the
  // user.
  dist->First_Turn = (dealer + 1) % 4;
  dist->round.turn = dist->First_Turn;
  if (DealerTag[dealer]) DealerTag[dealer]->node()->local_scale = {1, 1, 1};
  if (GameStartLabel) {
    eng::TweenArgs a;
    a.scale = eng::Vec3{1, 1, 1};
    a.time = 0.2f;
    a.easetype = eng::Ease::easeOutExpo;
    eng::TweenService::ScaleTo(GameStartLabel, std::move(a));
  }
  if (GameStartTime) GameStartTime->text = "Game Starting......";
  // Started last, once the dealer and the opening turn are in place.
  eng::scheduler().start(dist, dist->StartCardDistribution());
}

void PlayUI::SetPlayer2Pos() {
  if (!player2Pos) return;
  // The old place is kept because the bid bubble is moved by the difference. A repeat call that
  // picks the same place gives a zero delta, so the bubble does not drift.
  const eng::Vec3 was = player2Pos->local_position;
  if (GS::Inst && GS::Inst->internetAvail()) {
    if (AdmobManagar::Inst) AdmobManagar::Inst->ShowBanner(eng::BannerPosition::TopRight, false);
    player2Pos->local_position = player2PosRef[1];
  } else {
    player2Pos->local_position = player2PosRef[0];
  }
  // Seat 2's bubble and the place its cards fly to go with the panel.
  const eng::Vec3 now = player2Pos->local_position;
  const eng::Vec3 delta{now.x - was.x, now.y - was.y, 0};
  if (DistributUI::Inst) DistributUI::Inst->backCardRef[3] = now;
  if (BidSelectUI::Inst && BidSelectUI::Inst->BidLabel[2]) {
    eng::Vec3& p = BidSelectUI::Inst->BidLabel[2]->local_position;
    p = {p.x + delta.x, p.y + delta.y, p.z};
  }
}

void PlayUI::DisplayScoreBoard() {
  ScoreUI* sc = ScoreUI::Inst;
  if (!sc) return;
  // The look-only mode of the card: no continue button, and a live close button, which OnBackKey
  // reads to decide whether the key may close it.
  if (sc->_continueObj) sc->_continueObj->set_active(false);
  if (sc->_closeBtn) sc->_closeBtn->interactable = true;
  sc->node()->local_scale = {1, 1, 1};
  sc->OpenScoreCard(true);
}

void PlayUI::onPlayingScreenButtonclick(const std::string& str) {
  GS* gs = GS::Inst;
  if (gs) gs->PlaySFX(0);
  if (str == "setting") {
    if (gs && gs->settingPrefeb) gs->settingPrefeb(node());
  } else if (str == "back") {
    AlertUI* alert = ShowAlert(node(), "Alert", "If you leave the table, You lose your boot amount.");
    if (alert) {
      alert->ShowButton(1);
      alert->ShowButton(2);
    }
  } else if (str == "score") {
    // GameStart has already raised the counter to 1 during the first round, so below 2 means no
    // round has been completed yet.
    if (_currentRound < 2) {
      if (gs) gs->ShowToastMsg("Scorecard not generate yet!", 2);
    } else {
      DisplayScoreBoard();
    }
  } else if (str == "scoreclose") {
    if (ScoreUI::Inst) ScoreUI::Inst->OpenScoreCard(false);
  }
}

bool PlayUI::OnBackKey() {
  ScoreUI* score = ScoreUI::Inst;
  const bool scoreOpen = score && score->node()->local_scale.x > 0;
  if (scoreOpen) {
    // After a round the card waits for its tap; only a card opened to look at closes.
    if (score->_closeBtn && score->_closeBtn->interactable) onPlayingScreenButtonclick("scoreclose");
    return true;
  }
  // While the win panel is showing, the key is swallowed so the leave prompt cannot open over it.
  if (WinUI::Inst && WinUI::Inst->rectTrans && WinUI::Inst->rectTrans->local_scale.x > 0) return true;
  onPlayingScreenButtonclick("back");
  return true;
}

void PlayUI::Update() {
  const uint64_t frame = eng::Engine::get().clock().frame();
  // Frames since the last update: one at 60 frames a second, more when a
  // headless run jumps the clock; the cue counts them all.
  const uint64_t elapsed = frame > last_frame_ ? frame - last_frame_ : 1;
  last_frame_ = frame;
  if (isIndicating) {
    const uint64_t frames = static_cast<uint64_t>(counter) + elapsed;
    // Whole blocks of 30 frames become phase steps and the rest carries over: counter 25 plus 40
    // elapsed is 65, leaving counter 5 and moving index on by 2, which shows the same tint as
    // before.
    counter = static_cast<int>(frames % 30);
    if (frames >= 30) {
      index += static_cast<int>(frames / 30);
      if (table) table->tint = tableDim[index % 2];
    }
    eng::scheduler().wake_at_frame(frame + static_cast<uint64_t>(30 - counter));  // the next blink
  } else if (index != 0) {
    // Runs once after a cue ends, then index 0 keeps it quiet. Since index starts at 1, the first
    // idle Update also paints the normal tint.
    if (table) table->tint = tableDim[0];
    index = 0;
  }
}
