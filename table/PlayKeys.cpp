// The table screen's keys; see PlayKeys.h.
#include "table/PlayKeys.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "bidding/BidSelectUI.h"
#include "platform/engine.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/PlayCues.h"

namespace {

constexpr double kSecondDigitSeconds = 1.2;
constexpr int kKeyPointer = 7;        // pointer id of the key's presses
constexpr eng::Vec2 kNowhere{0, -100000};  // a release here clicks nothing

eng::Vec2 Centre(const eng::Node* n) {
  const eng::Vec3 w = n->world_position();
  return {w.x, w.y};
}

bool Is(const char* key, const char* name) {
  return std::strcmp(key, name) == 0;
}

// The bid button of a value, while the panel shows it and it may be pressed.
eng::Node* BidButton(int value) {
  BidSelectUI* b = BidSelectUI::Inst;
  if (!b || !b->_rectTrans || !b->_rectTrans->active_in_hierarchy() || b->_rectTrans->local_scale.x < 0.5f)
    return nullptr;
  for (size_t i = 0; i < b->bidButtons.size() && i < b->bidValues.size(); ++i)
    if (b->bidValues[i] == value && kit::Pressable(b->bidButtons[i]->node())) return b->bidButtons[i]->node();
  return nullptr;
}

class PlayKeys {
 public:
  PlayKeys(kit::KeyFocus* focus, eng::Node* score) : focus_(focus), score_(score) {}

  bool OnKey(const char* key) {
    if (Is(key, kit::keys::kLeft)) return Raise(-1);
    if (Is(key, kit::keys::kRight)) return Raise(+1);
    if (Is(key, kit::keys::kHome)) return Raise(-13);
    if (Is(key, kit::keys::kEnd)) return Raise(+13);
    if (Is(key, kit::keys::kUp)) return StepBid(+1);
    if (Is(key, kit::keys::kDown)) return StepBid(-1);
    if (Is(key, kit::keys::kEnter)) return Enter();
    if (Is(key, kit::keys::kScore)) {
      if (eng::Node* s = score_.get(); kit::Pressable(s)) eng::Engine::get().tap(s);
      return true;
    }
    if (Is(key, kit::keys::kLastTrick)) {
      if (PlayCues::Inst) PlayCues::Inst->ShowLastTrick(true);
      return true;
    }
    if (const int d = kit::keys::Digit(key); d >= 0) return Digit(d);
    return false;
  }

  bool OnKeyUp(const char* key) {
    if (!Is(key, kit::keys::kLastTrick)) return false;
    if (PlayCues::Inst) PlayCues::Inst->ShowLastTrick(false);
    return true;
  }

 private:
  bool Raise(int dir) {
    std::vector<eng::Node*> cards = HandCards();
    if (cards.empty()) return false;
    focus_->focused = nullptr;  // the ring leaves the buttons for the hand
    const int n = static_cast<int>(cards.size());
    const int i = RaisedCard(cards);
    const int next = i < 0 ? (dir > 0 ? 0 : n - 1) : std::clamp(i + dir, 0, n - 1);
    if (next == i) return true;
    // A press on the card is the pointer entering it; released nowhere, nothing clicks.
    eng::Engine& eng = eng::Engine::get();
    eng.pointer_down(Centre(cards[next]), kKeyPointer);
    eng.pointer_up(kNowhere, kKeyPointer);
    return true;
  }

  bool Enter() {
    std::vector<eng::Node*> cards = HandCards();
    if (int i = RaisedCard(cards); i >= 0) {
      eng::Weak<eng::Node> card = cards[i];
      eng::Engine::get().tap(cards[i]);  // two clicks at the same moment: the double click that plays it
      if (card) eng::Engine::get().tap(card.get());
      return true;
    }
    // The bid panel with no bid ringed yet: the first Enter shows the ring on its first bid.
    for (int v = 1; v <= 13; ++v)
      if (eng::Node* b = BidButton(v)) {
        focus_->focused = b;
        return true;
      }
    if (eng::Node* nil = BidButton(0)) focus_->focused = nil;
    return true;  // nothing else on the table answers Enter
  }

  bool Digit(int digit) {
    // "1" then "0".."3" soon after is one bid of 10..13.
    const double t = eng::Engine::get().now();
    int value = digit;
    if (last_digit_ == 1 && digit <= 3 && t - last_digit_at_ <= kSecondDigitSeconds) value = 10 + digit;
    last_digit_ = value == digit ? digit : -1;
    last_digit_at_ = t;
    if (eng::Node* b = BidButton(value)) focus_->focused = b;
    return true;
  }

  bool StepBid(int dir) {
    // Bids in order Nil, 1 .. 13; only those on offer.
    std::vector<eng::Node*> offer;
    for (int v = 0; v <= 13; ++v)
      if (eng::Node* b = BidButton(v)) offer.push_back(b);
    if (offer.empty()) return true;
    const int n = static_cast<int>(offer.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
      if (offer[i] == focus_->focused.get()) at = i;
    focus_->focused = offer[at < 0 ? (dir > 0 ? 0 : n - 1) : std::clamp(at + dir, 0, n - 1)];
    return true;
  }

  kit::KeyFocus* focus_;
  eng::Weak<eng::Node> score_;
  int last_digit_ = -1;
  double last_digit_at_ = -1e9;
};

}  // namespace

kit::KeyFocus* DeclarePlayKeys(eng::Node* play, const std::vector<eng::Node*>& corner_buttons,
                               const std::vector<eng::Node*>& bid_buttons, eng::Node* score_button) {
  auto* focus = play->add<kit::KeyFocus>();
  for (eng::Node* b : corner_buttons) focus->order.emplace_back(b);
  for (eng::Node* b : bid_buttons) focus->order.emplace_back(b);
  auto keys = std::make_shared<PlayKeys>(focus, score_button);
  focus->on_key = [keys](const char* key) { return keys->OnKey(key); };
  focus->on_key_up = [keys](const char* key) { return keys->OnKeyUp(key); };
  return focus;
}

std::vector<eng::Node*> HandCards() {
  std::vector<eng::Node*> out;
  DistributUI* d = DistributUI::Inst;
  eng::Node* hand = d ? d->UserCardParent : nullptr;
  if (!hand || !hand->active_in_hierarchy()) return out;
  for (size_t i = 0; i < hand->child_count(); ++i) {
    eng::Node* c = hand->child(i);
    if (c->active_self() && !c->destroyed() && c->get<CardCell>()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](eng::Node* a, eng::Node* b) { return a->world_position().x < b->world_position().x; });
  return out;
}

int RaisedCard(const std::vector<eng::Node*>& cards) {
  for (size_t i = 0; i < cards.size(); ++i)
    if (CardCell* c = cards[i]->get<CardCell>(); c && c->isCardUp) return static_cast<int>(i);
  return -1;
}
