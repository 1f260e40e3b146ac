// The bidding round: turn order from the first-turn seat, robots' paced bids,
// the user's panel and buttons, the bubbles and the seats' labels.
#include "bidding/BidSelectUI.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "rules/robot.h"
#include "table/PlayCues.h"
#include "table/PlayUI.h"

// Runs the bidding as a chain of turns: each bid, a robot's or the user's, is stored in the seat's
// data and then passes through BIDScreenShow, which shows it, records it and starts the next seat.
// InitBidSelectUI sets off the first link, so DistributUI and its First_Turn must be ready by
// then. A robot's turn is a scheduled coroutine that waits before it bids; the user's turn opens
// the panel and goes on only from a button click. BidSelectProcedureCount tells the fourth bid
// from the others, and that one hands over to DistributUI's NextCardThrow.
BidSelectUI* BidSelectUI::Inst = nullptr;

namespace {
// "0".."13" without building a string for every label.
const std::string& Number(int v, std::string& scratch) {
  static const std::array<std::string, 14> k = [] {
    std::array<std::string, 14> a;
    for (int i = 0; i < 14; ++i) a[i] = std::to_string(i);
    return a;
  }();
  if (v >= 0 && v <= 13) return k[v];
  scratch = std::to_string(v);
  return scratch;
}

// Ease numbers 1..19 of the tween service, drawn for each bubble move.
eng::Ease RandomBubbleEase() {
  return static_cast<eng::Ease>(eng::Random::instance().Range(1, 20));
}

// Null while there is no PlayUI or when the id has no seat, so callers test the result before
// using it.
TableUserDataPtr Seat(int id) {
  PlayUI* ui = PlayUI::Inst;
  if (!ui || id < 0 || id >= static_cast<int>(ui->PlayersData.size())) return nullptr;
  return ui->PlayersData[id];
}
}  // namespace

void BidSelectUI::Awake() {
  Inst = this;
  tmpBtnList.clear();
}

void BidSelectUI::OnDestroy() {
  // Cleared only if it still points here, so a newer instance that has already registered itself
  // stays in place.
  if (Inst == this) Inst = nullptr;
}

int BidSelectUI::GetOpponentIndex(int current) {
  return rules::GetOpponentIndex(current);
}

bool BidSelectUI::CheckUserHaveK_1(const CardList& tempList) {
  return rules::HoldsAceOfSpades(RuleCards(tempList));
}

int BidSelectUI::BidSelectionNormal(int id) {
  // The fallback is 1 and not 0, because a bid of 0 would be marked as nil.
  if (!DistributUI::Inst || id < 0 || id > 3) return 1;
  return rules::BidEstimate(DistributUI::Inst->round.hand[id], eng::Random::instance());
}

void BidSelectUI::StartRobotBid(int id) {
  const int opp = GetOpponentIndex(id);
  eng::scheduler().start(this, RobotBidSelect(id, opp, Seat(id), Seat(opp)));
}

void BidSelectUI::InitBidSelectUI() {
  DistributUI* dist = DistributUI::Inst;
  if (!dist) return;
  const int f = dist->First_Turn;
  if (f != 0) StartRobotBid(f);
  if (f == 0) UserChooseBid();
  dist->TurnIndicatorObj(f);
}

eng::Step BidSelectUI::RobotBidSelect(int id1, int id2, TableUserDataPtr partner1,
                                      TableUserDataPtr partner2) {
  co_await eng::wait(eng::Random::instance().Range(1.0f, 2.0f));
  RobotBidSelectionCalculation(id1, id2, partner1, partner2);
  co_await eng::wait(eng::Random::instance().Range(1.0f, 2.0f));
}

void BidSelectUI::RobotBidSelectionCalculation(int id1, int /*id2*/, const TableUserDataPtr& partner1,
                                               const TableUserDataPtr& /*partner2*/) {
  if (!partner1) return;
  // Bid and nil flag are both set before BIDScreenShow, which reads them back from the seat for
  // the label, the bubble and the history.
  partner1->handDetail.Bid = BidSelectionNormal(id1);
  partner1->isBidnil = partner1->handDetail.Bid == 0;
  PlayCues::Changed();
  BIDScreenShow(id1);
}

void BidSelectUI::UserChooseBid() {
  tmpBtnList.clear();
  TableUserDataPtr user = Seat(0);
  if (user && !user->playerHaveK_1) tmpBtnList.push_back(kAceOfSpadesButton);
  ListBidButtonHideShow(false);
}

// tmpBtnList holds the exceptions: every button gets !isList and the listed ones get isList. With
// false and a list of {12}, buttons 0 to 11 and 13 can be pressed and 12 cannot.
void BidSelectUI::ListBidButtonHideShow(bool isList) {
  for (eng::Button* b : bidButtons) b->interactable = !isList;
  for (int i : tmpBtnList)
    if (i >= 0 && i < static_cast<int>(bidButtons.size())) bidButtons[i]->interactable = isList;
  // A button that may not be pressed looks greyed out.
  for (eng::Button* b : bidButtons)
    if (auto* img = b->node()->get<eng::ImageView>())
      img->tint = b->interactable ? eng::Color::white() : eng::Color{0.45f, 0.45f, 0.5f, 0.8f};
  OpenBidSelectionPanel();
}

void BidSelectUI::OpenBidSelectionPanel() {
  if (_rectTrans) _rectTrans->local_scale = {1, 1, 1};
  // The panel's subtree is switched off while the layer is hidden (scale 0),
  // so a frame does not walk its buttons.
  if (Bid_Selection) Bid_Selection->set_active(true);
  if (DistributUI::Inst) DistributUI::Inst->UserSeeCard();
  if (!Bid_Selection) return;
  // The slide begins 0.3 s after the panel is switched on and takes 0.3 s, so it rests at local x
  // 0 after about 0.6 s.
  eng::TweenArgs a;
  a.x = 0;
  a.islocal = true;
  a.delay = 0.3f;
  a.time = 0.3f;
  a.easetype = eng::Ease::easeInExpo;
  eng::TweenService::MoveTo(Bid_Selection, std::move(a));
}

void BidSelectUI::onBidSelectionClick(int bid_value) {
  GS* gs = GS::Inst;
  // A click counts only while touchEnable is false.
  if (!gs || gs->touchEnable) return;
  gs->TouchDisable();
  gs->PlaySFX(0);
  TableUserDataPtr user = Seat(0);
  if (!user) return;
  if (bid_value == 0) ++gs->myProfile.statistics->soloGameNil;
  user->handDetail.Bid = bid_value;
  PlayCues::Changed();
  // A nil bid is the one a player wants to stand out: "I Bid Nil" and "00".
  user->isBidnil = bid_value == 0;
  BIDScreenShow(0);
  if (!Bid_Selection) return;
  eng::TweenArgs a;
  a.x = 850;
  a.islocal = true;
  a.time = 0.3f;
  a.easetype = eng::Ease::easeOutExpo;
  // Looks the instance up again when the slide ends instead of capturing this, so a layer
  // destroyed in the meantime is not touched.
  a.oncomplete = [] {
    if (BidSelectUI::Inst) BidSelectUI::Inst->HideBidScreen();
  };
  eng::TweenService::MoveTo(Bid_Selection, std::move(a));
}

void BidSelectUI::HideBidScreen() {
  if (_rectTrans) _rectTrans->local_scale = {0, 0, 0};
  if (Bid_Selection) Bid_Selection->set_active(false);
}

// Writes tricks made, a slash and the bid: "0/4" for a bid of 4 before any trick, "0/00" for nil.
void BidSelectUI::ShowBidAndHand(int id, const TableUserData& info) {
  PlayUI* ui = PlayUI::Inst;
  if (!ui || id < 0 || id > 3 || !ui->player_bid[id]) return;
  std::string a, b;
  std::string& label = ui->player_bid[id]->text;
  label = Number(info.handDetail.Made, a);
  label += '/';
  label += info.isBidnil ? std::string("00") : Number(info.handDetail.Bid, b);
}

void BidSelectUI::BIDScreenShow(int id) {
  ++BidSelectProcedureCount;
  PlayCues::Changed();
  TableUserDataPtr seat = Seat(id);
  if (!seat) return;
  ShowBidAndHand(id, *seat);
  // The round keeps its own copy of the bid beside the one in the seat's data; both must agree.
  if (DistributUI::Inst && id >= 0 && id <= 3) DistributUI::Inst->round.bid[id] = seat->handDetail.Bid;
  if (HandHistory::Inst) HandHistory::Inst->OnBid(id, seat->handDetail.Bid, seat->isBidnil);
  if (BidText[id]) {
    std::string scratch;
    BidText[id]->text = "I Bid ";
    BidText[id]->text += seat->isBidnil ? std::string("Nil") : Number(seat->handDetail.Bid, scratch);
  }
  if (BidLabel[id]) {
    eng::TweenArgs a;
    a.scale = eng::Vec3{1, 1, 1};
    a.time = 0.2f;
    a.easetype = RandomBubbleEase();
    eng::TweenService::ScaleTo(BidLabel[id], std::move(a));
  }
  // Started before the count is tested, so the fourth bubble closes too.
  eng::scheduler().start(this, HideBid_Label(id));

  if (BidSelectProcedureCount >= 4) {
    // Back to 0 here so that the next round counts its four bids afresh; the return keeps a fifth
    // turn from starting.
    BidSelectProcedureCount = 0;
    if (DistributUI::Inst)
      eng::scheduler().start(DistributUI::Inst,
                             DistributUI::Inst->NextCardThrow(DistributUI::Inst->First_Turn));
    return;
  }
  // Seats follow in id order and wrap after 3: a first turn of 2 gives 2, 3, 0, 1.
  const int n = id == 3 ? 0 : id + 1;
  if (DistributUI::Inst) DistributUI::Inst->TurnIndicatorObj(n);
  if (n == 0)
    UserChooseBid();
  else
    StartRobotBid(n);
}

eng::Step BidSelectUI::HideBid_Label(int id) {
  // The wait starts together with the 0.2 s pop-up, so the bubble stands open for about 0.8 s
  // before it shrinks.
  co_await eng::wait(1.0);
  if (id < 0 || id > 3 || !BidLabel[id]) co_return;
  eng::TweenArgs a;
  a.scale = eng::Vec3{0, 0, 0};
  a.time = 0.2f;
  a.easetype = RandomBubbleEase();
  eng::TweenService::ScaleTo(BidLabel[id], std::move(a));
}
