// A card view: every card on the table (the user's hand, robots' cards in the
// trick, deal flyers). For the user's own cards it is also the input: the
// pointer entering raises a card (lowering any other), a double click within
// 0.4 s or a swipe plays it, and single taps may show a gesture hint.
//
// The animator hears only: trigger "U"+n (hand slot 1..13), "P"+s (robot seat
// 1..3), integer "R" (resting slot, 0 once played), float "speed" (-1 played).
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "table/records.h"

class CardCell : public eng::Behaviour {
 public:
  eng::SoundPlayer* _sound = nullptr;
  // Clip names: entry 0 a card being dealt, entry 1 a card being played.
  const std::vector<std::string>* _clips = nullptr;
  float cardUpFactor = 10;  // hand units a raised card rises
  eng::ImageView* card_Img = nullptr;
  eng::Animator* card_Animator = nullptr;
  eng::Button* card_Btn = nullptr;
  CardPtr _card;
  bool isAbleToclick = true;
  float cardinitY = 0;  // resting local height in the hand
  bool isCardUp = false;
  // Seconds of clock time of the last click on this view; kept as a double so
  // long sessions keep millisecond precision. No click yet: far in the past.
  double lastTimeClick = -1e9;

  // No Start and no Update: a table makes hundreds of views, none need a place
  // in the engine's lists.
  CardCell() {
    has_start = false;
    has_update = false;
  }
  // The template hands its parts over at once, sparing Awake the lookups.
  CardCell(eng::ImageView* img, eng::Animator* anim, eng::Button* btn, eng::SoundPlayer* sound) : CardCell() {
    _sound = sound;
    card_Img = img;
    card_Animator = anim;
    card_Btn = btn;
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool OnPointerEnter(const eng::PointerEvent& e) override;
  bool OnPointerClick(const eng::PointerEvent& e) override;
  // A swiped card of the hand follows the pointer until it is released; if
  // the release does not play it, it goes back to its place.
  bool OnBeginDrag(const eng::PointerEvent&) override;
  bool OnDrag(const eng::PointerEvent& e) override;
  bool OnEndDrag(const eng::PointerEvent& e) override;

  // Plays this view's card into the trick.
  void ThrowCard();
  void OncardTap(const std::string& nm);
  void CardUp();
  void CardDown();
  void onCompleteCardAnim();

  // Binds the view to a card (the face shows once SetFace is called).
  void SetCard(const CardPtr& card);
  void SetFace();
  void PlayClip(size_t i);

 private:
  bool subscribed_ = false;
  // The press that a click ends already raised or lowered this card on
  // entering it; the click must not undo that.
  bool tappedByPress_ = false;
  // A swipe in progress: the card follows the pointer at this offset, drawn
  // over its neighbours, and comes back to rest_x and its sibling place.
  bool following_ = false;
  eng::Vec2 grab_{};
  eng::Vec2 entered_at_{};
  float rest_x_ = 0;
  int sibling_ = 0;
};

// Decoration: a large trump-suit emblem that drops onto the middle of the
// table when the screen opens and stays under the pot and the trick.
class TrumpCard : public eng::Behaviour {
 public:
  void Start() override;
};
