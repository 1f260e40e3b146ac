// The table's own cues, read from its state when it changes; see PlayCues.h.
#include "table/PlayCues.h"

#include <typeinfo>

#include "bidding/BidSelectUI.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/PlayScene.h"
#include "table/PlayUI.h"

PlayCues* PlayCues::Inst = nullptr;
bool PlayCues::Verify = false;
int PlayCues::Missed = 0;

namespace {

constexpr double kDotStep = 0.18;    // seconds the turning dot rests on each place
constexpr uint64_t kDotFrames = 6;   // frames between looks while a robot thinks
constexpr uint64_t kCalmFrames = 3600;  // nothing moves: the next change wakes the table anyway
const eng::Color kDotOn = eng::Color::rgba8(255, 214, 92);
const eng::Color kDotOff{1, 1, 1, 0.28f};

// Whether n must be switched; switched too when apply is true.
bool SetActive(eng::Node* n, bool on, bool apply = true) {
  if (!n || n->active_self() == on) return false;
  if (apply) n->set_active(on);
  return true;
}

// Seat s plays the trick's next card (the leader is First_Turn).
bool PlaysNext(int s, const DistributUI& d) {
  const size_t played = d.FourDeckCardList.size();
  return played < 4 && (d.First_Turn + static_cast<int>(played)) % 4 == s;
}

// The robot in seat s is thinking over its bid or its card: its turn shows
// and it is the seat whose bid or card comes next (the glow of the last
// seat to act stays a moment when the user's turn follows).
bool Thinking(int s, const DistributUI& d, const PlayUI& ui) {
  if (!d.glowimages[s] || !d.glowimages[s]->node()->active_self()) return false;
  if (d.isDistribution) {  // bidding: robots never bid 0, so 0 is "not yet"
    const BidSelectUI* b = BidSelectUI::Inst;
    return b && ui.PlayersData.size() == 4 && ui.PlayersData[s]->handDetail.Bid == 0 &&
           (d.First_Turn + b->BidSelectProcedureCount) % 4 == s;
  }
  return PlaysNext(s, d);
}

// The user must act: bid (the bid comes round to seat 0) or play a card.
bool UsersTurn(const DistributUI& d, const PlayUI& ui) {
  if (ui.isMyTurn) return true;
  const BidSelectUI* b = BidSelectUI::Inst;
  return d.isDistribution && b && d.glowimages[0] && d.glowimages[0]->node()->active_self() &&
         (d.First_Turn + b->BidSelectProcedureCount) % 4 == 0;
}


}  // namespace

eng::ImageView* CardVeil(eng::Node* card) {
  // The part after the view's own, as UpdateHand adds it.
  const auto& parts = card->components();
  if (parts.size() != kCardViewParts + 1) return nullptr;
  eng::Component* c = parts.back().get();
  return typeid(*c) == typeid(eng::ImageView) ? static_cast<eng::ImageView*>(c) : nullptr;
}

void PlayCues::Awake() {
  Inst = this;
}

void PlayCues::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void PlayCues::Changed() {
  if (Inst) Inst->changed_ = true;
}

void PlayCues::HandChanged() {
  if (Inst) Inst->handChanged_ = true;
}

void PlayCues::Update() {
  eng::Engine& eng = eng::Engine::get();
  if (!DistributUI::Inst || !PlayUI::Inst) {
    eng::scheduler().wake_at_frame(eng.clock().frame() + kCalmFrames);
    return;
  }
  const bool table = changed_, hand = handChanged_;
  changed_ = handChanged_ = false;
  bool missed = false;
  if (table) {
    ShowTable(true);
    anyThinking_ = false;
    for (int s = 1; s < 4; ++s) anyThinking_ |= thinking[s] && thinking[s]->active_self();
  } else if (Verify) {
    missed |= ShowTable(false);
  }
  if (hand) UpdateHand(true);
  else if (Verify) missed |= UpdateHand(false);
  if (missed) {
    ++Missed;
    eng::log::error("table cues: the table changed what they show without saying so");
  }
  if (anyThinking_) UpdateThinking(eng.now());
  eng::scheduler().wake_at_frame(eng.clock().frame() + (anyThinking_ ? kDotFrames : kCalmFrames));
}

bool PlayCues::ShowTable(bool apply) {
  const DistributUI& d = *DistributUI::Inst;
  const PlayUI& ui = *PlayUI::Inst;
  bool moved = SetActive(turnCue, UsersTurn(d, ui), apply);
  moved |= UpdateLastTrick(apply);
  for (int s = 1; s < 4; ++s) moved |= SetActive(thinking[s], Thinking(s, d, ui), apply);
  return moved;
}

bool PlayCues::UpdateHand(bool apply) {
  bool moved = false;
  for (CardCell* cell : DistributUI::Inst->UserCards) {
    eng::ImageView* veil = CardVeil(cell->node());
    // Face down (the deal) nothing shows; then the lighter wash for the
    // raised card (its tint is the raise's), the shade for one that may not be played.
    const bool up = cell->card_Img && cell->card_Img->sprite == cell->_card->card_sprite && cell->_card->card_sprite;
    eng::SpritePtr look;
    if (up && cell->isCardUp) look = raised;
    else if (up && cell->card_Btn && !cell->card_Btn->interactable) look = shade;
    if ((veil ? veil->sprite : nullptr) == look) continue;
    moved = true;
    if (!apply) continue;
    if (!veil) veil = cell->node()->add<eng::ImageView>();  // drawn after the face: over it
    veil->sprite = look;
  }
  return moved;
}

void PlayCues::UpdateThinking(double now) {
  const int at = static_cast<int>(static_cast<uint64_t>(now / kDotStep) % 3);  // the clock is never negative
  if (at == dotAt_) return;  // every seat's dots already show it
  dotAt_ = at;
  for (int s = 1; s < 4; ++s)
    for (int k = 0; k < 3; ++k)
      if (eng::ImageView* dot = dots[s][k]) dot->tint = k == at ? kDotOn : kDotOff;
}

bool PlayCues::UpdateLastTrick(bool apply) {
  const DistributUI& d = *DistributUI::Inst;
  const CardList& trick = d.FourDeckCardList;
  // A new deal forgets the last round's trick; a full trick is noted, and
  // becomes the last once collected.
  const bool forget = d.isDistribution && (!current_.empty() || !last_.empty());
  const bool full = !forget && trick.size() == 4 && current_.size() != 4;
  const bool collected = !forget && trick.empty() && current_.size() == 4;
  if (apply) {
    if (forget) {
      current_.clear();
      last_.clear();
    } else if (full) {
      current_.clear();
      for (const CardPtr& c : trick) current_.push_back({c->card_sprite, c->_deckindex, c->isHigh});
    } else if (collected) {
      last_ = std::move(current_);
      current_.clear();
    }
  }
  const bool pile = collected || (!forget && HasLastTrick());
  bool moved = forget || full || collected;
  moved |= SetActive(lastPile, pile, apply);
  moved |= SetActive(lastView, held_ && pile, apply);
  return moved;
}

void PlayCues::ShowLastTrick(bool on) {
  held_ = on && HasLastTrick();
  if (held_) {
    PlayUI* ui = PlayUI::Inst;
    for (size_t k = 0; k < 4; ++k) {
      const Played& p = last_[k];
      if (lastCards[k]) lastCards[k]->sprite = p.face;
      if (lastNames[k]) {
        const int s = p.seat >= 0 && p.seat < 4 ? p.seat : 0;
        lastNames[k]->text = ui && ui->player_name[s] ? ui->player_name[s]->text : "";
        lastNames[k]->color = p.high ? kDotOn : eng::Color::white();  // the winner's in gold
      }
      SetActive(lastWinner[k], p.high);
    }
  }
  SetActive(lastView, held_);
}

bool LastTrickPile::OnPointerDown(const eng::PointerEvent&) {
  if (PlayCues::Inst) PlayCues::Inst->ShowLastTrick(true);
  return true;
}

bool LastTrickPile::OnPointerClick(const eng::PointerEvent&) {
  if (PlayCues::Inst) PlayCues::Inst->ShowLastTrick(false);
  return true;
}

bool LastTrickPile::OnEndDrag(const eng::PointerEvent&) {
  if (PlayCues::Inst) PlayCues::Inst->ShowLastTrick(false);
  return true;
}
