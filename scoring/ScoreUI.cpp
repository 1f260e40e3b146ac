// Round scoring and the scorecard: points, rounded totals, the rows, the
// header, the fades and the tap that leads on.
#include "scoring/ScoreUI.h"

#include "platform/tween.h"
#include "scoring/WinUI.h"
#include "rules/points.h"
#include "services/AdmobManagar.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "table/PlayUI.h"
#include "table/numfmt.h"

// Turns a finished round's bids and tricks into points, adds them to the running totals and shows
// them on a card that leads to the next round or the result. ScoreUpdate scores first and then
// sets up the foot line; the tap goes through OnContinueBtn, which repeats the isResultDeclared
// test the foot line used. OpenScoreCard fades the card through changeAlpha and settles its scale
// and active state in completeAnim. The totals live in PlayUI's seat records.
ScoreUI* ScoreUI::Inst = nullptr;
ScorecardProfileCell* ScorecardProfileCell::Inst = nullptr;

void ScoreUI::Awake() {
  Inst = this;
}

void ScoreUI::OnDestroy() {
  // A newer instance that has already registered itself in Awake keeps its place.
  if (Inst == this) Inst = nullptr;
}

std::vector<float> ScoreUI::FetchBonusPointSoloCase(const TableUserData& player) const {
  return {rules::PointRule(player.handDetail.Bid, player.handDetail.Made)};
}

bool ScoreUI::isResultDeclared() const {
  if (!PlayUI::Inst || !GS::Inst) return false;
  // The last round itself counts: with TotalRound 5, round 4 gives false and round 5 true.
  return PlayUI::Inst->_currentRound >= GS::Inst->_tableInfo->TotalRound;
}

// Adds to the stored totals on every call, so it must run once per round. Without exactly four
// seats nothing changes.
void ScoreUI::SoloScoreCalculation() {
  PlayUI* ui = PlayUI::Inst;
  if (!ui || ui->PlayersData.size() != 4) return;
  std::vector<RoundData> round;
  round.reserve(4);
  std::array<float, 4> totals{};
  std::array<float, 4> points{};
  std::array<int, 4> made{};
  for (int i = 0; i < 4; ++i) {
    HandData& h = ui->PlayersData[i]->handDetail;
    const float p = FetchBonusPointSoloCase(*ui->PlayersData[i])[0];
    // Rounded before it is added, so the total grows by exactly the points the row shows.
    const float r = rules::RoundTwo(p);
    round.push_back(RoundData{r, h.Bid, h.Made});
    const float t = rules::AddRounded(h.TotalPoints, r);
    h.RoundPoints = r;
    h.TotalPoints = t;
    totals[i] = t;
    points[i] = r;
    made[i] = h.Made;
  }
  // A nil bid made: the user bid 0 and took no trick.
  if (GS::Inst && ui->PlayersData[0]->handDetail.Bid == 0 && ui->PlayersData[0]->handDetail.Made == 0)
    ++GS::Inst->myProfile.statistics->soloGameNilSuccess;

  // Rounds count from 1 and rows from 0: round 3 fills row 2.
  const int n = ui->_currentRound;
  // The card has rows for five rounds; a longer private table keeps only its total row current.
  if (n >= 1 && n <= 5 && n - 1 < static_cast<int>(_scoreList.size()) && _scoreList[n - 1])
    _scoreList[n - 1]->SetRoundDetail(n, round);
  if (_scoreList.size() > 5 && _scoreList[5]) _scoreList[5]->SetTotalDetail(totals);
  if (HandHistory::Inst) HandHistory::Inst->OnRoundScored(made, points, totals);
}

void ScoreUI::ScoreUpdate() {
  // Must come first: the rows and totals have to be written before the board is displayed.
  SoloScoreCalculation();
  if (PlayUI::Inst) PlayUI::Inst->DisplayScoreBoard();
  if (AdmobManagar::Inst) AdmobManagar::Inst->ShowInterstial();
  if (_closeBtn) _closeBtn->interactable = false;
  if (_continueObj) _continueObj->set_active(true);
  if (_bottomTitle)
    _bottomTitle->text = isResultDeclared() ? "Tap here to result declare" : "Tap here to start new round";
}

void ScoreUI::OpenScoreCard(bool isEnable) {
  // A close still fading when the round's card opens would finish mid-open
  // and hide the card again.
  eng::TweenService::Stop(node());
  if (scoreCanvas) {
    // Touches switch at the start of the fade, so a closing card stops taking them while it is
    // still visible.
    scoreCanvas->blocks_pointer = isEnable;
    // Switched off only while the card is at scale 0, so frames skip its rows.
    if (isEnable) scoreCanvas->set_active(true);
  }
  if (!isEnable && PlayUI::Inst) PlayUI::Inst->SetPlayer2Pos();
  if (AdmobManagar::Inst) AdmobManagar::Inst->ShowHideBanner(!isEnable);
  eng::TweenArgs a;
  // The fade starts from a fixed end, whatever opacity a stopped one left behind.
  a.from = isEnable ? 0.f : 1.f;
  a.to = isEnable ? 1.f : 0.f;
  a.time = 0.4f;
  a.onupdate = [this](float v) { changeAlpha(v); };
  a.oncomplete = [this, isEnable] { completeAnim(isEnable); };
  eng::TweenService::ValueTo(node(), std::move(a));
}

void ScoreUI::changeAlpha(float val) {
  if (scoreCanvas) scoreCanvas->opacity = val;
}

void ScoreUI::completeAnim(bool isEnable) {
  node()->local_scale = isEnable ? eng::Vec3{1, 1, 1} : eng::Vec3{0, 0, 0};
  if (scoreCanvas) scoreCanvas->set_active(isEnable);
}

void ScoreUI::OnContinueBtn() {
  if (PlayUI::Inst) PlayUI::Inst->onPlayingScreenButtonclick("scoreclose");
  if (isResultDeclared()) {
    if (WinUI::Inst) WinUI::Inst->OpenWinUI();
  } else if (PlayUI::Inst) {
    PlayUI::Inst->GameStart();
  }
}

void ScoreUI::SetUserInfo() {
  if (!profileParent || !SoloScoreProfile) return;
  // The copy comes first: its cell sets ScorecardProfileCell::Inst in Awake, and the next line
  // fills the header through that pointer.
  SoloScoreProfile(profileParent);
  if (ScorecardProfileCell::Inst) ScorecardProfileCell::Inst->SetScoreCardDetail();
}

void SoloPointCell::SetRoundDetail(int RoundNumber, const std::vector<RoundData>& _roundDetail) {
  if (playertxt[0]) playertxt[0]->text = "Round " + std::to_string(RoundNumber);
  for (int k = 1; k <= 4 && k - 1 < static_cast<int>(_roundDetail.size()); ++k) {
    if (!playertxt[k]) continue;
    const RoundData& d = _roundDetail[k - 1];
    // Made stands before bid: 5 tricks on a bid of 4 reads [5/4]. Text k belongs to seat k - 1, as
    // text 0 is the label.
    playertxt[k]->text = "<color=blue>" + FormatGeneralFloat(d.roundPoint) + "</color>    [" +
                         std::to_string(d.roundMade) + "/" + std::to_string(d.roundBid) + "]";
  }
}

void SoloPointCell::SetTotalDetail(const std::array<float, 4>& totalPoints) {
  if (playertxt[0]) playertxt[0]->text = "Total";
  for (int k = 1; k <= 4; ++k)
    if (playertxt[k]) playertxt[k]->text = FormatGeneralFloat(totalPoints[k - 1]);
}

void ScorecardProfileCell::Awake() {
  Inst = this;
}

void ScorecardProfileCell::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void ScorecardProfileCell::SetScoreCardDetail() {
  if (!GS::Inst) return;
  auto& seats = GS::Inst->_playersUIInfo;
  // Stops at the shorter of the four header places and the seat list.
  for (size_t i = 0; i < 4 && i < seats.size(); ++i) {
    if (!seats[i]) continue;
    if (userNametxt[i]) userNametxt[i]->text = GS::FilterTxt(seats[i]->detail->username);
    if (userImg[i]) userImg[i]->sprite = seats[i]->pp;
  }
}
