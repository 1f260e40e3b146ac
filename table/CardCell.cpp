// Card view gestures: raise on enter, double click or swipe to play, the
// single-tap hint, and the raise and lower animations with their tints.
#include "table/CardCell.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/PlayCues.h"
#include "table/PlayUI.h"

namespace {
const std::vector<std::string> kCardClips{"cardDeal", "cardPlay"};
constexpr double kDoubleClickSeconds = 0.4;
}  // namespace

void CardCell::Awake() {
  if (!card_Img) card_Img = node()->get<eng::ImageView>();
  if (!card_Animator) card_Animator = node()->get<eng::Animator>();
  if (!card_Btn) card_Btn = node()->get<eng::Button>();
  if (!_sound) _sound = node()->get<eng::SoundPlayer>();
  _clips = &kCardClips;
  // Views share one blank card until SetCard binds their own: most deal flyers
  // never get one, and nothing writes through a view that has none.
  static const CardPtr blank = std::make_shared<CARD>();
  _card = blank;
}

void CardCell::OnEnable() {
  if (!GS::Inst || subscribed_) return;
  // Only the hand's cards answer a tap: the table's cards and the deal's flyers
  // never rise, so they need not listen.
  if (DistributUI* d = DistributUI::Inst; d && d->UserCardParent && node()->parent() != d->UserCardParent)
    return;
  GS::Inst->OnCardTap.subscribe(this, [this](const std::string& nm) { OncardTap(nm); });
  subscribed_ = true;
}

void CardCell::OnDisable() {
  if (GS::Inst && subscribed_) GS::Inst->OnCardTap.unsubscribe_owner(this);
  subscribed_ = false;
}

void CardCell::SetCard(const CardPtr& card) {
  _card = card;
  node()->set_name(card->card_name);
}

void CardCell::SetFace() {
  if (card_Img) card_Img->sprite = _card->card_sprite;
  PlayCues::HandChanged();
}

void CardCell::PlayClip(size_t i) {
  if (_sound && _clips && i < _clips->size()) _sound->play((*_clips)[i]);
}

void CardCell::OncardTap(const std::string& nm) {
  PlayCues::HandChanged();  // raised or lowered
  if (nm == _card->card_name) {
    if (isCardUp)
      CardDown();
    else
      CardUp();
    isCardUp = !isCardUp;
  } else if (isCardUp) {
    isCardUp = false;
    CardDown();
  }
}

bool CardCell::OnPointerEnter(const eng::PointerEvent& e) {
  // Every click here begins with a press that entered this card, so the flag
  // always tells what the click's own press did.
  entered_at_ = e.position;  // for a swipe from here: where the finger took the card
  tappedByPress_ = isAbleToclick && DistributUI::Inst && !DistributUI::Inst->isDistribution && GS::Inst;
  if (tappedByPress_) GS::Inst->CardTap(_card->card_name);
  return true;
}

bool CardCell::OnPointerClick(const eng::PointerEvent& e) {
  if (!isAbleToclick || !card_Btn || !card_Btn->interactable || !PlayUI::Inst || !PlayUI::Inst->isMyTurn)
    return true;
  GS* gs = GS::Inst;
  if (e.click_time - lastTimeClick < kDoubleClickSeconds) {
    ThrowCard();
  } else if (gs) {
    // A press toggles the card as it enters it; a second toggle on release
    // would leave a single tap with nothing to show for it.
    if (!tappedByPress_) gs->CardTap(_card->card_name);
    const int draw = eng::Random::instance().Range(0, 10);
    auto& store = eng::PreferenceStore::instance();
    const int shown = store.GetInt("showCount", 0);
    if (draw <= 3 && shown <= 4 && gs->_Count > 3) {
      gs->ShowToastMsg("Double tap or Swipe to throw card.", 2);
      store.SetInt("showCount", shown + 1);
      store.Save();
    }
    ++gs->_Count;
  }
  lastTimeClick = e.click_time;
  return true;
}

bool CardCell::OnBeginDrag(const eng::PointerEvent&) {
  // Only a card of the hand once the deal is over; the trick's and the deal's stay put.
  DistributUI* d = DistributUI::Inst;
  if (!isAbleToclick || !d || d->isDistribution || node()->parent() != d->UserCardParent) return true;
  eng::Node* n = node();
  eng::TweenService::Stop(n);  // a slide or a raise under way gives way to the finger
  following_ = true;
  rest_x_ = n->local_position.x;
  sibling_ = n->sibling_index();
  n->set_as_last_sibling();
  // The hand sits at the canvas origin unscaled: local units are canvas units.
  // Held where the finger pressed it, not where the swipe was first noticed.
  grab_ = {n->local_position.x - entered_at_.x, n->local_position.y - entered_at_.y};
  return true;
}

bool CardCell::OnDrag(const eng::PointerEvent& e) {
  if (following_) node()->local_position = {e.position.x + grab_.x, e.position.y + grab_.y, 0};
  return true;
}

bool CardCell::OnEndDrag(const eng::PointerEvent&) {
  const bool followed = following_;
  following_ = false;
  if (isAbleToclick && card_Btn && card_Btn->interactable && PlayUI::Inst && PlayUI::Inst->isMyTurn) {
    ThrowCard();  // flies to the trick from where it was let go
    return true;
  }
  if (followed && isAbleToclick) {
    eng::Node* n = node();
    n->set_sibling_index(sibling_);
    onCompleteCardAnim();  // the tint of its state, should the swipe have cut a raise or a lowering short
    eng::TweenArgs back;
    back.position = eng::Vec3{rest_x_, cardinitY + (isCardUp ? cardUpFactor : 0.f), 0};
    back.islocal = true;
    back.time = 0.2f;
    back.easetype = eng::Ease::easeOutCubic;
    eng::TweenService::MoveTo(n, std::move(back));
  }
  return true;
}

void CardCell::ThrowCard() {
  eng::TweenService::Stop(node());
  isAbleToclick = false;
  if (GS::Inst) GS::Inst->_Count = 0;
  if (PlayUI::Inst) PlayUI::Inst->isMyTurn = false;
  isCardUp = false;
  PlayCues::Changed();
  PlayCues::HandChanged();
  onCompleteCardAnim();
  if (DistributUI::Inst) DistributUI::Inst->UserThrowCard(this);
}

void CardCell::CardUp() {
  if (GS::Inst && card_Img) card_Img->tint = GS::HexToColor(GS::Inst->card_colors.Selected);
  eng::Node* n = node();
  eng::TweenArgs a;
  a.from = cardinitY;
  a.to = cardinitY + cardUpFactor;
  a.time = 0.1f;
  a.easetype = eng::Ease::easeOutExpo;
  a.onupdate = [n](float y) { n->local_position = {n->local_position.x, y, 0}; };
  a.oncomplete = [this] { onCompleteCardAnim(); };
  eng::TweenService::ValueTo(n, std::move(a));
}

void CardCell::CardDown() {
  eng::Node* n = node();
  eng::TweenArgs a;
  a.from = cardinitY + cardUpFactor;
  a.to = cardinitY;
  a.time = 0.1f;
  a.easetype = eng::Ease::easeInExpo;
  a.onupdate = [n](float y) { n->local_position = {n->local_position.x, y, 0}; };
  a.oncomplete = [this] { onCompleteCardAnim(); };
  eng::TweenService::ValueTo(n, std::move(a));
}

void CardCell::onCompleteCardAnim() {
  GS* gs = GS::Inst;
  if (!gs || !card_Img) return;
  if (isCardUp) {
    card_Img->tint = GS::HexToColor(gs->card_colors.Selected);
    return;
  }
  card_Img->tint = GS::HexToColor(gs->card_colors.Normal);
  if (card_Btn && !card_Btn->interactable)
    card_Img->tint = GS::HexToColor(gs->card_colors.NormalDisable);
  else if (_card->card_type == CardType::K)
    card_Img->tint = GS::HexToColor(gs->card_colors.Trump);
}

void TrumpCard::Start() {
  eng::Node* n = node();
  n->local_scale = {n->local_scale.x * 8, n->local_scale.y * 8, n->local_scale.z};
  eng::TweenArgs move;
  move.position = eng::Vec3{0, 0, 0};
  move.time = 2.0f;
  move.easetype = eng::Ease::easeInOutBounce;
  eng::TweenService::MoveTo(n, std::move(move));
  eng::TweenArgs shrink;
  shrink.scale = eng::Vec3{3, 3, n->local_scale.z};
  shrink.time = 1.6f;
  shrink.easetype = eng::Ease::easeInOutElastic;
  eng::TweenService::ScaleTo(n, std::move(shrink));
}
