// What the table shows a player on top of the rules' own cues, read from the
// table's state and never changing it (no draw from the random source, no
// timed step). The table calls PlayCues::Changed() or HandChanged() where it
// changes what they read; the next Update looks again. Nothing is read on the
// frames between.
//
// - "Your turn" over the user's panel while the user must bid or play a
//   card, gone once the bid or the card is made. It stands still: while the table waits,
//   only the felt's blink changes, and the window puts back frames it drew.
// - A turning dot under a robot's panel while it thinks over its bid or
//   its card.
// - The hand's looks: a card that may not be played is shaded, the raised
//   one washed lighter with a gold rim (over the tints the cards carry).
// - The last trick: once a trick of the round is collected, a pile at the
//   bottom right; holding it (or the L key) shows that trick's four cards
//   in the order played, each with its player's name, the winner's marked.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/sprite.h"

class PlayCues : public eng::Behaviour {
 public:
  static PlayCues* Inst;

  eng::Node* turnCue = nullptr;     // above the hand
  std::array<eng::Node*, 4> thinking{};  // under seats 1..3 (entry 0 unused)
  std::array<std::array<eng::ImageView*, 3>, 4> dots{};
  eng::Node* lastPile = nullptr;    // pressed to show the last trick
  eng::Node* lastView = nullptr;    // the last trick's cards
  std::array<eng::ImageView*, 4> lastCards{};
  std::array<eng::Text*, 4> lastNames{};
  std::array<eng::Node*, 4> lastWinner{};
  eng::SpritePtr shade, raised;     // the hand's looks

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Held: the last trick shows while on is true (and there is one).
  void ShowLastTrick(bool on);
  bool HasLastTrick() const { return last_.size() == 4; }

  // The table's state that the cues read has changed: whose turn, the glows,
  // the deal, a bid or the trick.
  static void Changed();
  // A card joined or left the hand, or one of the hand's turned face up, was
  // raised or lowered, or greyed or not.
  static void HandChanged();

  // For tests: every Update also checks that what no Changed() or
  // HandChanged() announced had nothing new to show, counting the frames
  // that did in Missed.
  static bool Verify;
  static int Missed;

 private:
  struct Played {
    eng::SpritePtr face;
    int seat = 0;
    bool high = false;
  };
  // Each brings its cues in line with the table and tells whether any had
  // to change; with apply false it only tells.
  bool ShowTable(bool apply);  // the turn, the robots' dots, the last trick
  bool UpdateHand(bool apply);
  bool UpdateLastTrick(bool apply);
  void UpdateThinking(double now);
  bool changed_ = true, handChanged_ = true;
  bool anyThinking_ = false;
  int dotAt_ = -1;  // the dot that shows now
  bool held_ = false;
  std::vector<Played> current_, last_;
};

// The pile's pointer: a press shows the last trick, its release (where it
// may be) hides it again.
class LastTrickPile : public eng::Behaviour {
 public:
  LastTrickPile() { has_update = false; }
  bool OnPointerDown(const eng::PointerEvent&) override;
  bool OnPointerClick(const eng::PointerEvent&) override;
  bool OnBeginDrag(const eng::PointerEvent&) override { return true; }
  bool OnEndDrag(const eng::PointerEvent&) override;
};

// The second picture of a card view, drawn over its face: the hand's looks.
// Null until the card first shows one (most cards never do: the robots').
eng::ImageView* CardVeil(eng::Node* card);
