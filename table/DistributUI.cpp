// The cards on the table: the shuffle, the timed deal, the turn steps of trick
// play, the user's playable cards, robots' plays and trick collection.
#include "table/DistributUI.h"

#include <algorithm>
#include <cmath>

#include "bidding/BidSelectUI.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/tween.h"
#include "scoring/ScoreUI.h"
#include "table/CardCell.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "table/PlayCues.h"
#include "table/PlayUI.h"
#include "table/numfmt.h"

// Shuffles and deals the cards, then runs the tricks as a chain of timed steps. CardassignToPlayer
// has to fill the hands before StartCardDistribution animates them, one card per scheduled call.
// After that NextCardThrow hands control to the user or a robot, each accepted play starts the
// next NextCardThrow, and a full trick goes through DestroyFourDeckCardWithAnimation to
// DestroyCards, which starts the winner's turn or asks for the score. The round object judges each
// play first; the card records, the views and the hand history are updated only after it has
// accepted the card.
DistributUI* DistributUI::Inst = nullptr;

namespace {

// Animator triggers, built once: "U1".."U13" and "P1".."P3".
const std::string& TriggerU(int n) {
  // The lambda fills the table on the first call, so later triggers cost a lookup and build no
  // string. The index is the number itself: entry 0 is there only so that slot 1 maps to "U1"
  // without subtracting.
  static const std::array<std::string, 14> k = [] {
    std::array<std::string, 14> a;
    for (int i = 0; i < 14; ++i) a[i] = "U" + std::to_string(i);
    return a;
  }();
  // Clamping keeps a number outside the table from reading past the array; 14 would give "U13".
  return k[std::clamp(n, 0, 13)];
}
const std::string& TriggerP(int s) {
  static const std::array<std::string, 4> k{"P0", "P1", "P2", "P3"};
  return k[std::clamp(s, 0, 3)];
}
// The animator's parameters, built once: the hand is laid out again after every play.
const std::string kRestingSlot = "R";
// Set to -1 on a card that is thrown, by the user or by a robot; the deal leaves it alone.
const std::string kSpeed = "speed";
// How long the hand's cards take to close up after a play.
constexpr float kHandSlideSeconds = 0.25f;

// The card containers sit at the canvas origin, unscaled and unrotated, so a
// card's local position is its canvas position: moves are local, which spares
// every tween step the walk up the tree.
eng::TweenArgs Move(eng::Vec3 to, float time, eng::Ease ease, float delay = 0) {
  eng::TweenArgs a;
  a.position = to;
  a.islocal = true;
  a.time = time;
  a.easetype = ease;
  a.delay = delay;
  return a;
}
// Gives the same factor to all three axes. Tweens that squash one axis, such as the flip in
// UserSeeCard, fill in their own arguments instead.
eng::TweenArgs Scale(float s, float time, eng::Ease ease, float delay = 0) {
  eng::TweenArgs a;
  a.scale = eng::Vec3{s, s, s};
  a.time = time;
  a.easetype = ease;
  a.delay = delay;
  return a;
}

// A coin for the boot animation when GS has no coin template.
eng::Node* MakeCoin(eng::Node* parent) {
  eng::Node* n = parent->create_child("Coin");
  n->size = {44, 44};
  n->add<eng::ImageView>()->sprite = eng::Resources::find("UI/", "coin");
  return n;
}

}  // namespace

void DistributUI::Awake() {
  Inst = this;
}

// Clears the pointer only if it still refers to this object, so an old table destroyed after a new
// one has woken does not wipe out the new one's registration.
void DistributUI::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

// Builds a record for each picture, shuffles the card values and fills the four hands from the
// round's deal. The pictures are all checked before the shuffle, so a false return leaves the deck
// order, the round and the hands as they were; only isSpadesBroken has been reset by then.
bool DistributUI::CardassignToPlayer() {
  isSpadesBroken = false;
  GS* gs = GS::Inst;
  PlayUI* ui = PlayUI::Inst;
  if (!gs || !ui || ui->PlayersData.size() != 4) return false;
  if (gs->OriginalCard.size() != 52) {
    eng::log::error("the deck holds " + std::to_string(gs->OriginalCard.size()) + " card pictures, not 52");
    return false;
  }
  // One record per card, by card value; the pictures' order is the deck's and
  // carries over from round to round.
  std::array<CardPtr, 64> cards{};
  rules::Deck deck;
  for (size_t i = 0; i < 52; ++i) {
    auto card = std::make_shared<CARD>();
    card->card_sprite = gs->OriginalCard[i];
    card->setCardDetail();
    const rules::Card c = RuleCard(*card);
    // kNoCard is tested first because the value is used as an index right after. With exactly 52
    // pictures, none odd and none repeated, every card must be present once the loop ends.
    if (c == rules::kNoCard || cards[c]) {
      eng::log::error("the deck's pictures are not the 52 cards: \"" + card->card_name + "\" is odd or repeated");
      return false;
    }
    cards[c] = std::move(card);
    deck[i] = c;
  }
  rules::Shuffle(deck, eng::Random::instance());
  // Writes the shuffled order back into the shared picture list, so the next round's shuffle
  // starts from this order.
  for (size_t i = 0; i < 52; ++i) gs->OriginalCard[i] = cards[deck[i]]->card_sprite;
  round.Deal(deck, First_Turn);
  for (int s = 0; s < 4; ++s) {
    TableUserData& seat = *ui->PlayersData[s];
    seat.player_cards.clear();
    seat.player_cards.reserve(13);
    // Walks the set bits from the lowest up: m &= m - 1 clears the lowest one. With bits 2 and 3
    // set, card 2 is added, then card 3, then m is 0 and the loop stops. The hand therefore comes
    // out in ascending card value, which is also the order in which the user's slots are filled.
    for (rules::Cards m = round.dealt[s]; m; m &= m - 1) seat.player_cards.push_back(cards[rules::Lowest(m)]);
    seat.playerHaveK_1 = rules::HoldsAceOfSpades(round.dealt[s]);
  }
  return true;
}

// Collects the boot if this is the first round, reports the hands to the history, resets the deal
// counters and starts the card-by-card deal. It is a coroutine, so the singletons are looked up
// after the first wait and not before it.
eng::Step DistributUI::StartCardDistribution() {
  isDistribution = true;
  PlayCues::Changed();
  co_await eng::wait(1.0);

  PlayUI* ui = PlayUI::Inst;
  GS* gs = GS::Inst;
  if (!ui || !gs) co_return;
  const int boot = gs->_tableInfo->boot_amount;

  // The boot is paid once per game: from round 2 on, the coins, the count and the chip deduction
  // are all skipped.
  if (ui->_currentRound < 2) {
    gs->PlaySFX(2);
    if (ScoreUI::Inst) ScoreUI::Inst->SetUserInfo();
    if (ui->GameStartTime) ui->GameStartTime->text = "Collecting Boot Amount..";

    // A coin from every seat's chips to the middle, then into the pot.
    const eng::Vec3 pot = ui->betCoinRef;
    for (int s = 0; s < 4; ++s) {
      eng::Node* coin = gs->coinPrefeb ? gs->coinPrefeb(TempCardParent) : MakeCoin(TempCardParent);
      if (!coin) continue;
      if (ui->player_chip[s]) coin->set_world_position(ui->player_chip[s]->node()->world_position());
      coin->local_scale = {coin->local_scale.x * 0.4f, coin->local_scale.y * 0.4f,
                           coin->local_scale.z * 0.4f};
      eng::TweenArgs first = Move({0, 0, 0}, 0.5f, eng::Ease::easeOutExpo);  // TempCardParent's own place
      // The coin and the pot position are captured by value because this runs later, when the
      // loop's variables are gone. The two legs take 0.5 s and 1 s, so the coins are still flying
      // when the coroutine resumes after its 1 s wait.
      first.oncomplete = [coin, pot] {
        eng::TweenArgs second = Move(pot, 1.0f, static_cast<eng::Ease>(eng::Random::instance().Range(1, 23)));
        second.oncomplete = [coin] { coin->destroy(); };
        eng::TweenService::MoveTo(coin, std::move(second));
      };
      eng::TweenService::MoveTo(coin, std::move(first));
    }

    // The pot label counts up to four boots.
    if (ui->TableBootvalue) {
      eng::TweenArgs count;
      // Runs from one boot to four: with a boot of 100 the label climbs from 100 to 400, rounded
      // down to whole chips.
      count.from = static_cast<float>(boot);
      count.to = static_cast<float>(boot) * 4;
      count.time = 1.0f;
      count.delay = 0.5f;
      eng::Text* label = ui->TableBootvalue;
      count.onupdate = [label](float v) { label->text = FormatN0(std::floor(v)); };
      eng::TweenService::ValueTo(label->node(), std::move(count));
    }

    // The boot leaves every seat's chips.
    auto& seats = gs->_playersUIInfo;
    for (size_t s = 0; s < 4 && s < seats.size(); ++s) {
      if (!seats[s]) continue;
      // A reference to the shared record, so the deduction is seen wherever that record is held,
      // including the user's profile, which is pointed at seat 0's record below.
      PlayerInfo& p = *seats[s]->detail;
      p.chip -= boot;
      if (s == 0) {
        gs->myProfile.myInfo = seats[0]->detail;
        if (p.highestChip < p.chip) p.highestChip = p.chip;
      }
    }
    ui->SetPlayersInfo();
    ui->SetTableInfo(boot);

    co_await eng::wait(1.0);
    // The count (0.5 s late, 1 s long) would run on under the final figure.
    if (ui->TableBootvalue) eng::TweenService::Stop(ui->TableBootvalue->node());
    // Sets the final pot outright, since the count was stopped halfway through its 1 s run. A boot
    // of 100 gives 400.
    ui->SetTableInfo(static_cast<double>(boot) * 4);
  }

  // The hands are copied as dealt, before any play; RobotThrowCard later erases cards from the
  // robots' own lists.
  if (HandHistory::Inst && gs->_playersUIInfo.size() >= 4 && ui->PlayersData.size() == 4) {
    std::array<std::shared_ptr<TablePlayerUIInfo>, 4> players;
    std::array<CardList, 4> hands;
    for (int s = 0; s < 4; ++s) {
      players[s] = gs->_playersUIInfo[s];
      hands[s] = ui->PlayersData[s]->player_cards;
    }
    HandHistory::Inst->OnDeal(ui->_currentRound, gs->_tableInfo->gameVarient, boot, ui->dealer, First_Turn,
                              players, hands);
  }

  // CardDistributionToPlayer keeps its progress in these members between calls, so they must all
  // be reset before the first one. The deal starts at the seat that leads the first trick.
  _first = First_Turn;
  card_no = 0;
  totalcard_dist = 0;
  UserCards.clear();
  PlayCues::HandChanged();

  if (ui->GameStartLabel) {
    eng::TweenArgs collapse;
    collapse.scale = eng::Vec3{1, 0, 1};
    collapse.time = 0.2f;
    collapse.easetype = eng::Ease::easeOutExpo;
    eng::TweenService::ScaleTo(ui->GameStartLabel, std::move(collapse));
  }
  for (eng::Node* pile : deckCard)
    if (pile) pile->set_active(true);
  // Undoes the zero scale that the end of the previous deal gave the deck picture.
  if (deckTop) deckTop->local_scale = {1, 1, 1};

  CardDistributionToPlayer();
}

// Deals one card and schedules itself again 0.05 s later, so 52 cards take about 2.6 s. The call
// after the last card finds the count at 52, hides the deck and opens the bidding.
void DistributUI::CardDistributionToPlayer() {
  if (totalcard_dist >= 52) {
    if (deckTop) deckTop->local_scale = {0, 0, 0};
    if (BidSelectUI::Inst) BidSelectUI::Inst->InitBidSelectUI();
    return;
  }
  PlayUI* ui = PlayUI::Inst;
  if (!ui || ui->PlayersData.size() != 4) return;

  // The count is of cards already dealt, so the piles disappear when the 17th, 32nd and 47th cards
  // are about to leave.
  if (totalcard_dist > 15 && deckCard[0]) deckCard[0]->set_active(false);
  if (totalcard_dist > 30 && deckCard[1]) deckCard[1]->set_active(false);
  if (totalcard_dist > 45 && deckCard[2]) deckCard[2]->set_active(false);

  eng::Node* view = CardPrefeb(_first == 0 ? UserCardParent : TempCardParent);
  view->local_position = backCardRef[0];
  CardCell* cell = view->get<CardCell>();

  // The user's view stays on the table as part of the hand, while a robot's view is only a card
  // back in flight. Robots' cards get a new view when they are played.
  if (_first == 0) {
    eng::TweenService::MoveTo(view, Move(userCardRef[card_no], 0.5f, eng::Ease::easeOutExpo));
    CardList& hand = ui->PlayersData[0]->player_cards;
    if (card_no < static_cast<int>(hand.size())) {
      const CardPtr& card = hand[card_no];
      // card_no counts slots from 0 but card_Index counts from 1, in step with the "U1" to "U13"
      // triggers.
      card->card_Index = card_no + 1;
      cell->SetCard(card);
      cell->card_Animator->set_trigger(TriggerU(card->card_Index));
    }
    UserCards.push_back(cell);
    PlayCues::HandChanged();
    ++card_no;
  } else {
    // Removed 0.5 s later, as its flight ends.
    eng::TweenArgs fly = Move(backCardRef[1 + _first], 0.5f, eng::Ease::easeOutExpo);
    fly.oncomplete = [view] { view->destroy(); };
    eng::TweenService::MoveTo(view, std::move(fly));
    eng::TweenService::ScaleTo(view, Scale(0.7f, 0.5f, eng::Ease::easeOutExpo));
    cell->card_Animator->set_trigger(TriggerP(_first));
  }

  ++totalcard_dist;
  _first = (_first + 1) % 4;
  eng::scheduler().invoke(this, 0.05, [this] { CardDistributionToPlayer(); });
  // _first has already moved on, so 0 and 3 mean that the card just dealt went to seat 3 or seat
  // 2. Two cards out of four make a sound.
  if (GS::Inst && GS::Inst->isSoundOn && (_first == 0 || _first == 3)) cell->PlayClip(0);
}

// Turns the hand over from left to right: each card narrows to zero width, changes its picture
// while it can't be seen, and widens again. The starts are 0.025 s apart, so card 13 begins after
// 0.325 s and is done at about 0.4 s.
void DistributUI::UserSeeCard() {
  for (size_t k = 0; k < UserCards.size(); ++k) {
    CardCell* cell = UserCards[k];
    eng::Node* n = cell->node();
    // The resting height of the card's slot: the last cards may still be in flight.
    const int slot = std::clamp(cell->_card->card_Index - 1, 0, 12);
    cell->cardinitY = userCardRef[slot].y;
    eng::TweenArgs narrow;
    narrow.scale = eng::Vec3{0, 1, 1};
    narrow.time = 0.05f;
    narrow.delay = 0.025f * static_cast<float>(k + 1);
    narrow.easetype = eng::Ease::easeOutExpo;
    narrow.oncomplete = [cell, n] {
      cell->SetFace();
      eng::TweenArgs widen;
      widen.scale = eng::Vec3{1, 1, 1};
      widen.time = 0.025f;
      widen.easetype = eng::Ease::easeOutExpo;
      eng::TweenService::ScaleTo(n, std::move(widen));
    };
    eng::TweenService::ScaleTo(n, std::move(narrow));
  }
}

// Lights the glow of one seat and puts out the others. A number that is no seat, such as the 5
// passed for a full trick, puts them all out.
void DistributUI::TurnIndicatorObj(int isShow) {
  for (int s = 0; s < 4; ++s)
    if (glowimages[s]) glowimages[s]->node()->set_active(s == isShow);
  PlayCues::Changed();
}

// Takes the seat that plays next. The full-trick test comes first, so after the fourth card the id
// no longer matters. Robot seat 3 passes on 4, which is treated as the user's seat 0, and
// DestroyCards passes the winner's seat directly.
eng::Step DistributUI::NextCardThrow(int id) {
  isDistribution = false;
  PlayCues::Changed();
  if (PlayUI::Inst) PlayUI::Inst->isIndicating = false;
  if (round.TrickFull()) {
    TurnIndicatorObj(5);
    co_await eng::wait(eng::Random::instance().Range(1.0f, 1.5f));
    DestroyFourDeckCardWithAnimation();
  } else if (id == 0 || id == 4) {
    co_await eng::wait(0.5);
    UserTurn();
  } else {
    TurnIndicatorObj(id);
    co_await eng::wait(eng::Random::instance().Range(0.5f, 0.8f));
    RobotThrowCard(id);
  }
}

// Greys out the cards that can't be played before isMyTurn is raised, so the hand already shows
// the choice when the turn opens.
void DistributUI::UserTurn() {
  PlayUI* ui = PlayUI::Inst;
  GS* gs = GS::Inst;
  UpdateUserCards(false);
  TurnIndicatorObj(0);
  if (ui) ui->isIndicating = true;
  if (gs) {
    gs->PlaySFX(1);
    if (gs->isVibrateOn && eng::Services::get().vibration) eng::Services::get().vibration->vibrate();
  }
  if (ui) ui->isMyTurn = true;
  PlayCues::Changed();
  // A single card leaves nothing to choose, so it is thrown for the user, after the turn has been
  // opened.
  if (UserCards.size() == 1) UserCards[0]->ThrowCard();
}

// Restores the whole hand on a reset or when the trick is empty, and otherwise greys out what the
// round forbids. When the user leads, nothing is greyed here, but round.Play in UserThrowCard
// still has the final say.
void DistributUI::UpdateUserCards(bool isReset) {
  GS* gs = GS::Inst;
  if (!gs) return;
  PlayCues::HandChanged();  // the greying
  if (isReset || FourDeckCardList.empty()) {
    const eng::Color normal = GS::HexToColor(gs->card_colors.Normal);
    const eng::Color trump = GS::HexToColor(gs->card_colors.Trump);
    for (CardCell* cell : UserCards) {
      cell->card_Btn->interactable = true;
      cell->card_Img->tint = cell->_card->card_type == CardType::K ? trump : normal;
    }
    return;
  }
  // The round's follow-suit rule: a card it does not allow is greyed out.
  const rules::Cards playable = round.Playable(0);
  const eng::Color disabled = GS::HexToColor(gs->card_colors.NormalDisable);
  for (CardCell* cell : UserCards) {
    // Allowed cards are skipped, not restored, so this relies on an earlier reset having given
    // them back their colour and button.
    if (playable & rules::Bit(RuleCard(*cell->_card))) continue;
    cell->card_Btn->interactable = false;
    cell->card_Img->tint = disabled;
  }
}

void DistributUI::UserThrowCard(CardCell* cell) {
  // Play both tests the card and records it in the round. It must come before any change to the
  // views, so that a refused card stays in the hand untouched.
  if (!round.Play(0, RuleCard(*cell->_card))) {
    eng::log::error("the user's " + cell->_card->card_name + " is not a card the round allows now");
    return;
  }
  GS* gs = GS::Inst;
  if (gs && gs->isSoundOn) cell->PlayClip(1);

  auto it = std::find(UserCards.begin(), UserCards.end(), cell);
  if (it != UserCards.end()) UserCards.erase(it);
  PlayCues::HandChanged();

  eng::Node* view = cell->node();
  cell->card_Animator->set_integer(kRestingSlot, 0);
  cell->card_Animator->set_float(kSpeed, -1);
  // card_Index still names the slot the card is leaving. RearrangeUserCards renumbers only the
  // cards that remain, because this one is already out of UserCards.
  cell->card_Animator->set_trigger(TriggerU(cell->_card->card_Index));
  view->set_parent(DeckcardParent, true);  // same place on screen: both containers sit at the origin
  eng::TweenArgs fly = Move(deckCardRef[0], 0.6f, eng::Ease::easeOutExpo);
  // Looks the table up again when the flight ends instead of capturing this, since the table may
  // be gone by then. The reset undoes the greying made for this turn.
  fly.oncomplete = [] {
    if (DistributUI::Inst) DistributUI::Inst->UpdateUserCards(true);
  };
  eng::TweenService::MoveTo(view, std::move(fly));
  eng::TweenService::ScaleTo(view, Scale(0.85f, 0.4f, eng::Ease::easeOutBounce));

  cell->_card->_deckindex = 0;
  // The order matters: this sets the high flags, the view then joins the trick list, and only then
  // are the tints applied, so the new card is tinted too.
  updateHighCardList(cell->_card);
  _4DeckCardlist.push_back(cell);
  SetHighCardShadow();
  if (HandHistory::Inst) HandHistory::Inst->OnPlay(0, cell->_card->card_name);

  eng::scheduler().start(this, NextCardThrow(1));
  RearrangeUserCards();
}

void DistributUI::RobotThrowCard(int id) {
  PlayUI* ui = PlayUI::Inst;
  if (!ui || ui->PlayersData.size() != 4 || id < 1 || id > 3) return;
  // The robot's choice goes through the same round.Play as the user's card, and its hand is
  // changed only once the play is accepted.
  CardPtr card = _robomove.RobotChooseCard(id);
  if (!card || !round.Play(id, RuleCard(*card))) {
    eng::log::error("robot seat " + std::to_string(id) + " has no card the round allows now");
    return;
  }
  CardList& hand = ui->PlayersData[id]->player_cards;
  auto it = std::find(hand.begin(), hand.end(), card);
  if (it != hand.end()) hand.erase(it);

  eng::Node* view = CardPrefeb(DeckcardParent);
  // Entry 0 is the deck, so a seat's place is one further on: robot 2 throws from entry 3.
  view->local_position = backCardRef[id + 1];
  CardCell* cell = view->get<CardCell>();
  cell->isAbleToclick = false;
  cell->card_Animator->set_float(kSpeed, -1);
  cell->card_Animator->set_trigger(TriggerP(id));
  if (GS::Inst && GS::Inst->isSoundOn) cell->PlayClip(1);
  cell->card_Img->sprite = card->card_sprite;

  eng::TweenService::MoveTo(view, Move(deckCardRef[id], 0.5f, eng::Ease::easeOutExpo));
  eng::TweenService::ScaleTo(view, Scale(0.85f, 0.4f, eng::Ease::easeOutBounce));

  card->_deckindex = id;
  cell->SetCard(card);
  updateHighCardList(card);
  _4DeckCardlist.push_back(cell);
  SetHighCardShadow();
  if (HandHistory::Inst) HandHistory::Inst->OnPlay(id, card->card_name);

  // Seat 3 passes on 4, which NextCardThrow reads as the user.
  eng::scheduler().start(this, NextCardThrow(id + 1));
}

void DistributUI::updateHighCardList(const CardPtr& currentCard) {
  // The round has taken the card already: its trick says which card is high.
  FourDeckCardList.push_back(currentCard);
  PlayCues::Changed();
  // The flags are recomputed for the whole trick because a new card can take the lead from an
  // earlier one. The index is compared with the round's, so this list must keep the order of play.
  for (size_t k = 0; k < FourDeckCardList.size(); ++k) FourDeckCardList[k]->isHigh = k == round.trick.high;
}

void DistributUI::SetHighCardShadow() {
  static const eng::Color high = GS::HexToColor("FFFFAAFF");
  for (CardCell* cell : _4DeckCardlist)
    cell->card_Img->tint = cell->_card->isHigh ? high : eng::Color::white();
}

// Gives the remaining cards the middle slots of the 13. Five cards start at (13 - 5) / 2 = 4 and
// take slots 4 to 8, centred on slot 6.
void DistributUI::RearrangeUserCards() {
  const int c = static_cast<int>(UserCards.size());
  if (c == 0) return;
  const int start = (13 - c) / 2;
  // The slots keep their numbers; an even hand is moved half a slot so that
  // it is centred under the middle slot like an odd one.
  const float shift = userCardRef[6].x - (userCardRef[start].x + userCardRef[start + c - 1].x) / 2;
  for (int i = 0; i < c; ++i) {
    CardCell* cell = UserCards[i];
    const int slot = start + i;
    eng::Node* n = cell->node();
    // The cards slide to their new places; a raise keeps its own height tween.
    n->local_position.y = userCardRef[slot].y;
    eng::TweenArgs slide;
    slide.x = userCardRef[slot].x + shift;
    slide.islocal = true;
    slide.time = kHandSlideSeconds;
    slide.easetype = eng::Ease::easeOutCubic;
    eng::TweenService::MoveTo(n, std::move(slide));
    cell->cardinitY = userCardRef[slot].y;
    // The new number is used again by the next throw's trigger and by UserSeeCard to find the
    // resting height.
    cell->_card->card_Index = slot + 1;
    cell->card_Animator->set_integer(kRestingSlot, slot + 1);
  }
}

void DistributUI::DestroyFourDeckCardWithAnimation() {
  // The winner is only read here. The trick stays in the round until DestroyCards collects it
  // after the animation.
  const int winner = round.trick.winner();
  if (winner < 0) return;
  First_Turn = winner;
  PlayCues::Changed();
  for (size_t k = 0; k < _4DeckCardlist.size(); ++k) {
    eng::Node* view = _4DeckCardlist[k]->node();
    const float delay = 0.05f * static_cast<float>(k);
    eng::TweenService::MoveTo(view, Move(backCardRef[winner + 1], 0.3f, eng::Ease::easeOutExpo, delay));
    eng::TweenService::ScaleTo(view, Scale(0.3f, 0.2f, eng::Ease::easeOutExpo, delay));
  }
  // The fourth card starts 0.15 s late and flies for 0.3 s, so all the flights end at about 0.45
  // s, before the views are destroyed at 0.6 s.
  eng::scheduler().invoke(this, 0.6, [this] { DestroyCards(); });
}

void DistributUI::DestroyCards() {
  PlayUI* ui = PlayUI::Inst;
  for (CardCell* cell : _4DeckCardlist) cell->node()->destroy();
  _4DeckCardlist.clear();
  // Closes the trick in the round. The made count read below is up to date only after this call.
  const int winner = round.CollectTrick();
  if (winner < 0) {
    eng::log::error("trick collected before the round had four cards in it");
    return;
  }
  First_Turn = winner;
  if (ui && ui->PlayersData.size() == 4) {
    TableUserData& seat = *ui->PlayersData[winner];
    seat.handDetail.Made = round.made[winner];
    if (BidSelectUI::Inst) BidSelectUI::Inst->ShowBidAndHand(winner, seat);
  }
  if (HandHistory::Inst) HandHistory::Inst->OnTrickWon(winner);
  // An empty list is how UpdateUserCards knows that a new trick is being led, so it must be
  // cleared before the next turn starts.
  FourDeckCardList.clear();
  PlayCues::Changed();

  if (!round.Over()) {
    eng::scheduler().start(this, NextCardThrow(winner));
  } else if (ScoreUI::Inst) {
    ScoreUI::Inst->ScoreUpdate();
  }
}
