// The house adverts: their layer, the timed loads, the interstitial's panel,
// the rewarded video's presentation and the banner strip; see house_ads.h.
#include "desktop/house_ads.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

namespace eng::desktop {

// The layer's behaviour: owner of the loads' timers, and the back key's
// ear while something is presented.
class HouseAdLayer : public Behaviour {
 public:
  // Weak, so the layer in the node tree does not keep the service alive; OnBackKey has to lock it
  // first.
  std::weak_ptr<HouseAds> service;
  HouseAdLayer() {
    has_update = false;
    has_start = false;
  }
  bool OnBackKey() override;
};

namespace {

// A presentation's own timers die with its panel.
class HouseAdPanel : public Behaviour {
 public:
  HouseAdPanel() {
    has_update = false;
    has_start = false;
  }
};

constexpr Vec2 kCanvas{kCanvasWidth, kCanvasHeight};
constexpr Vec2 kBannerSize{468, 60};
constexpr float kBannerMargin = 8;
constexpr Vec2 kPanelSize{860, 440};
constexpr Vec2 kScreenSize{960, 540};
constexpr Vec2 kTagSize{184, 38};
constexpr double kTick = 0.1;  // seconds between the video's countdown steps

// What a panel or a slide shows: a picture of "UI/", a title and a line.
struct Page {
  const char* picture;
  const char* title;
  const char* text;
  Vec2 size;  // the picture's size on the panel
};

constexpr Page kTips[] = {
    {"trump",
     "Spades are trumps",
     "When you cannot follow the suit that was led, a spade takes the trick, unless a higher spade follows.",
     {150, 206}},
    {"modeClassic",
     "Bid what you can make",
     "Make your bid exactly to score it. Each extra trick adds a tenth of a point; fall short and you lose "
     "the bid.",
     {188, 270}},
    {"iconChipBox",
     "A chip box as you play",
     "Keep playing: a chip box opens after 1, 2, 3 and 6 minutes, with up to 5,000 chips.",
     {200, 200}},
    {"wheel",
     "Spin the daily wheel",
     "Come back each day: the daily bonus wheel pays a prize every calendar day.",
     {250, 250}},
    {"iconQuest",
     "Quests pay chips",
     "Daily and milestone quests count your tables, wins, videos and shares. Claim them from Quests.",
     {190, 190}},
    {"modePrivate",
     "Your own table",
     "A private table plays 1, 3, 4 or 5 rounds at the stake you choose.",
     {188, 270}},
    {"freeChipsArt",
     "Never out of chips",
     "Low on chips? FREE CHIPS pays up to 5,000 for a short video.",
     {300, 170}},
};

// TickRewarded tells the slides apart by title alone, so no two titles may be equal. The first
// entry is the one PresentRewarded puts up.
constexpr Page kSlides[] = {
    {"splashLogo", "A table of four", "Thirteen tricks a round, and spades are always trumps.", {560, 262}},
    {"modeQuick", "Quick tables", "One round, one pot: a whole table in a few minutes.", {188, 270}},
    {"iconChipBox",
     "Chips as you play",
     "Chip boxes, the daily wheel and quests keep your balance growing.",
     {200, 200}},
};

struct BannerLine {
  const char* title;
  const char* text;
};
constexpr BannerLine kBannerLines[] = {
    {"Daily wheel", "A prize every day in the lobby"},     {"Chip boxes", "Up to 5,000 chips as you play"},
    {"Quests", "Tables, wins and shares pay chips"},       {"Free chips", "Watch a video, win up to 5,000"},
    {"Private tables", "Your stake, 1, 3, 4 or 5 rounds"},
};

// Positions are offsets from the canvas centre with y pointing up. On the 1280x720 canvas x is 640
// - 8 - 234 = 398 and y is 360 - 8 - 30 = 322, so TopLeft gives (-398, 322).
Vec3 BannerPlace(BannerPosition pos) {
  const float x = kCanvasWidth / 2 - kBannerMargin - kBannerSize.x / 2;
  const float y = kCanvasHeight / 2 - kBannerMargin - kBannerSize.y / 2;
  switch (pos) {
    case BannerPosition::Top:
      return {0, y, 0};
    case BannerPosition::Bottom:
      return {0, -y, 0};
    case BannerPosition::TopLeft:
      return {-x, y, 0};
    case BannerPosition::TopRight:
      return {x, y, 0};
    case BannerPosition::BottomLeft:
      return {-x, -y, 0};
    case BannerPosition::BottomRight:
      return {x, -y, 0};
    case BannerPosition::Center:
      break;
  }
  return {0, 0, 0};
}

// Backdrop over the whole canvas that takes every tap under the advert.
void Backdrop(Node* ad) {
  kit::Picture(ad, "Backdrop", {0, 0, 0}, kCanvas, "adBackdrop")->node()->raycast = true;
}

// The title takes its width from text_box and has a fixed height of 56. The child's name "Title"
// is what TickRewarded looks up to see which slide is up.
void FillPage(Node* box, const Page& p, Vec3 picture_at, Vec3 title_at, Vec3 text_at, Vec2 text_box) {
  kit::Picture(box, "Picture", picture_at, p.size, p.picture);
  kit::Label(box, "Title", title_at, {text_box.x, 56}, p.title, 38, kit::kGold, true);
  kit::Label(box, "Text", text_at, text_box, p.text, 27);
}

// The scale drops to zero at once, so the node is not seen at full size before the tween begins.
// easeOutBack runs a little past 1 and then settles.
void PopIn(Node* n, float time) {
  n->local_scale = {0, 0, 0};
  TweenArgs a;
  a.scale = Vec3{1, 1, 1};
  a.time = time;
  a.easetype = Ease::easeOutBack;
  TweenService::ScaleTo(n, std::move(a));
}

}  // namespace

// A banner alone does not take the key. During an interstitial's wait CloseShown refuses, yet the
// key is still consumed, so it cannot act on the scene below.
bool HouseAdLayer::OnBackKey() {
  auto s = service.lock();
  if (!s || !(s->showing(AdFormat::Interstitial) || s->showing(AdFormat::Rewarded))) return false;
  s->CloseShown();
  return true;  // nothing under an advert hears the key
}

// ---- The layer and the session ----

Node* HouseAds::Layer() {
  // layer_ yields null once its node is gone, and then a new layer is built under the current
  // engine's root. weak_from_this needs the service to be owned by a shared_ptr.
  if (HouseAdLayer* l = layer_.get()) return l->node();
  Node* n = Engine::get().root()->create_child(kLayerName);
  n->size = kCanvas;
  auto* l = n->add<HouseAdLayer>();
  l->service = weak_from_this();
  layer_ = l;
  return n;
}

void HouseAds::Refresh() {
  // had_layer_ tells a lost layer from one that was not yet needed; without it a call before the
  // first load would end the session. Clearing it makes further calls return here until Fill or
  // Present sets it again.
  if (!had_layer_ || layer_.get()) return;
  // A new engine: the adverts of the old one went with its layer.
  had_layer_ = false;
  shown_ = nullptr;
  AdFlows::end_session();
}

void HouseAds::end_session() {
  // Unlike End, this removes the advert without calling Finished; the base class then ends the
  // session.
  if (Node* n = shown_.get()) n->destroy();
  shown_ = nullptr;
  AdFlows::end_session();
}

// ---- Loads ----

void HouseAds::Fill(AdFormat f, uint64_t ticket) {
  // Makes sure layer_ is set, because the timer below takes it as its owner.
  Layer();
  had_layer_ = true;
  // A fixed time draws nothing.
  const double wait = timing_.load_min < timing_.load_max
                          ? Random::instance().Range(timing_.load_min, timing_.load_max)
                          : timing_.load_min;
  // A weak reference, so a load still pending does not prolong the service's life. The ticket
  // travels with the timer and tells Filled which load has ended.
  std::weak_ptr<HouseAds> self = weak_from_this();
  scheduler().invoke(layer_.get(), wait, [self, f, ticket] {
    if (auto s = self.lock()) s->Filled(f, ticket, true);
  });
}

// ---- Presentations ----

void HouseAds::Present(AdFormat f, uint64_t ticket) {
  // This must come before shown_format_ and shown_ticket_ are overwritten, so that Finished
  // receives the old advert's values.
  if (shown_.get()) End(shown_format_, shown_ticket_);  // one advert on screen at a time
  Node* layer = Layer();
  had_layer_ = true;
  layer->set_as_last_sibling();  // above every scene and every other kept object
  shown_format_ = f;
  shown_ticket_ = ticket;
  // The video's progress is measured from this moment.
  shown_at_ = Engine::get().now();
  close_ready_ = false;
  if (f == AdFormat::Rewarded)
    PresentRewarded(ticket);
  else
    PresentInterstitial(ticket);
}

void HouseAds::PresentInterstitial(uint64_t ticket) {
  Node* ad = kit::Box(Layer(), "adInterstitial", {0, 0, 0}, kCanvas);
  auto* owner = ad->add<HouseAdPanel>();
  shown_ = ad;
  Backdrop(ad);
  Node* panel = kit::Panel(ad, "Panel", {0, 0, 0}, kPanelSize, "adPanel")->node();
  Node* tag =
      kit::Picture(panel, "Tag", {-kPanelSize.x / 2 + 124, kPanelSize.y / 2 - 40, 0}, kTagSize, "adTag")
          ->node();
  kit::AddLabel(tag, "QUILLANE TIP", 16, kit::kDark, true);
  // The index is a member, so each interstitial shows the next tip; after the seventh, index 6, it
  // returns to 0.
  const Page& tip = kTips[next_tip_ % std::size(kTips)];
  next_tip_ = (next_tip_ + 1) % static_cast<int>(std::size(kTips));
  FillPage(panel, tip, {-220, -14, 0}, {150, 76, 0}, {150, -44, 0}, {470, 150});
  PopIn(panel, 0.35f);

  // At (410, 200), just inside the panel's corner at (430, 220). The countdown and the close
  // button are children of ad, not of panel, so the panel's growing does not scale them.
  const Vec3 corner{kPanelSize.x / 2 - 20, kPanelSize.y / 2 - 20, 0};
  Node* wait =
      kit::Picture(ad, "Wait", corner, {56, 56}, "buttonRound", Color{0.15f, 0.15f, 0.18f, 0.9f})->node();
  Text* left = kit::AddLabel(wait, std::to_string(static_cast<int>(std::ceil(timing_.close_after))), 26,
                             Color::white(), true);
  std::weak_ptr<HouseAds> self = weak_from_this();
  Node* close = kit::LabelButton(ad, "adCloseBtn", corner, {64, 64}, "closeButton", "", 0, [self] {
                  if (auto s = self.lock()) s->CloseShown();
                })->node();
  // Hidden until the wait is over. The back key reaches CloseShown all the same, where
  // close_ready_ holds it off.
  close->set_active(false);

  auto* focus = ad->add<kit::KeyFocus>();
  focus->order = {close};
  focus->default_button = close;
  focus->back = [self] {
    if (auto s = self.lock()) s->CloseShown();
  };

  // The seconds left, then the close button in their place.
  const double start = Engine::get().now();
  const double after = timing_.close_after;
  // The timers hold the nodes weakly and test them on each run, so a node destroyed in the
  // meantime is skipped.
  Weak<Node> wait_w(wait), close_w(close);
  Weak<Text> left_w(left);
  scheduler().invoke_repeating(
      owner, 1.0, 1.0,
      [=] {
        if (Text* t = left_w.get()) {
          // The small subtraction absorbs clock rounding: with 4.0000001 s left, ceil alone would
          // give 5 instead of 4. The lower bound of 1 keeps a 0 from showing just before the
          // button appears.
          const int s = static_cast<int>(std::ceil(after - (Engine::get().now() - start) - 1e-6));
          t->text = std::to_string(std::max(s, 1));
        }
      },
      "Wait");
  // The raw owner pointer is good here because the timer belongs to owner and dies with it. The
  // ticket check keeps a late run from unlocking a different advert.
  scheduler().invoke(owner, after, [self, owner, ticket, wait_w, close_w] {
    auto s = self.lock();
    if (!s || !s->Presenting(AdFormat::Interstitial, ticket)) return;
    // The name must match the one given to invoke_repeating above.
    scheduler().cancel_invoke(owner, "Wait");
    if (Node* w = wait_w.get()) w->set_active(false);
    if (Node* c = close_w.get()) {
      c->set_active(true);
      PopIn(c, 0.3f);
    }
    // From here on CloseShown accepts the button and the back key alike.
    s->close_ready_ = true;
  });
}

void HouseAds::PresentRewarded(uint64_t ticket) {
  Node* ad = kit::Box(Layer(), "adRewarded", {0, 0, 0}, kCanvas);
  auto* owner = ad->add<HouseAdPanel>();
  shown_ = ad;
  Backdrop(ad);
  Node* tag = kit::Picture(ad, "Tag", {-kCanvasWidth / 2 + 120, kCanvasHeight / 2 - 44, 0}, kTagSize, "adTag")
                  ->node();
  kit::AddLabel(tag, "QUILLANE VIDEO", 16, kit::kDark, true);
  Node* screen = kit::Panel(ad, "Screen", {0, 22, 0}, kScreenSize, "adScreen")->node();
  // TickRewarded finds its nodes by the paths "Screen/Slide", "Countdown" and "Progress/Fill". A
  // renamed node would simply stop being updated, with no error.
  Node* slide = kit::Box(screen, "Slide", {0, 0, 0}, kScreenSize);
  FillPage(slide, kSlides[0], {0, 60, 0}, {0, -150, 0}, {0, -205, 0}, {820, 50});

  kit::Label(ad, "Countdown", {-250, -300, 0}, {420, 40}, "", 26, kit::kGold, true, TextAlign::Left);
  Node* progress = kit::Picture(ad, "Progress", {240, -300, 0}, {460, 18}, "sliderTrack")->node();
  kit::Picture(progress, "Fill", {0, 0, 0}, {460, 18}, "sliderFill")->fill_amount = 0;

  std::weak_ptr<HouseAds> self = weak_from_this();
  Node* close = kit::LabelButton(ad, "adCloseBtn", {kCanvasWidth / 2 - 44, kCanvasHeight / 2 - 44, 0},
                                 {64, 64}, "closeButton", "", 0,
                                 [self] {
                                   if (auto s = self.lock()) s->CloseShown();
                                 })
                    ->node();
  auto* focus = ad->add<kit::KeyFocus>();
  focus->order = {close};
  focus->default_button = close;
  focus->back = [self] {
    if (auto s = self.lock()) s->CloseShown();
  };
  close_ready_ = true;  // a video may be closed at any time: early, it pays nothing
  // Called once directly, so the countdown, created with empty text, is filled in now and not a
  // tick later.
  TickRewarded(ticket);
  scheduler().invoke_repeating(
      owner, kTick, kTick,
      [self, ticket] {
        if (auto s = self.lock()) s->TickRewarded(ticket);
      },
      "Tick");
}

void HouseAds::TickRewarded(uint64_t ticket) {
  Node* ad = shown_.get();
  if (!ad || !Presenting(AdFormat::Rewarded, ticket)) return;
  const double length = timing_.video_seconds;
  // Taken from the clock, not from a count of ticks, so late ticks do not stretch the video.
  // Capped at length, which keeps the bar at 1 or below.
  const double played = std::min(Engine::get().now() - shown_at_, length);
  if (Node* fill = ad->find("Progress/Fill"))
    if (auto* img = fill->get<ImageView>())
      img->fill_amount = static_cast<float>(length > 0 ? played / length : 1);
  Text* countdown = ad->find("Countdown") ? ad->find("Countdown")->get<Text>() : nullptr;
  // The slide of this share of the video, faded in when it changes.
  const size_t n = std::size(kSlides);
  // With three slides and a 15 s video, 7 s played gives 7 / 15 * 3 = 1.4, so slide 1. At the very
  // end the product is 3, which min brings back to the last index, 2.
  const size_t k = std::min(n - 1, static_cast<size_t>(length > 0 ? played / length * n : 0));
  Node* slide = ad->find("Screen/Slide");
  // The title on screen serves as the record of the current slide, so the node is rebuilt only
  // when the share of the video moves on to another one.
  if (slide && slide->find("Title") && slide->find("Title")->get<Text>()->text != kSlides[k].title) {
    // The parent is read before destroy, since the slide cannot be asked for it afterwards.
    Node* screen = slide->parent();
    slide->destroy();
    slide = kit::Box(screen, "Slide", {0, 0, 0}, kScreenSize);
    FillPage(slide, kSlides[k], {0, 60, 0}, {0, -150, 0}, {0, -205, 0}, {820, 50});
    slide->opacity = 0;
    TweenArgs a;
    a.from = 0;
    a.to = 1;
    a.time = 0.4f;
    // The slide may be replaced or closed with its advert before the fade ends, so the tween's
    // callback checks it each time.
    Weak<Node> w(slide);
    a.onupdate = [w](float v) {
      if (Node* s = w.get()) s->opacity = v;
    };
    TweenService::ValueTo(slide, std::move(a));
  }
  if (played < length) {
    // Rounded up: with 12.3 s of 15 played, 2.7 s remain and the label says 3. It does not fall
    // below 1 while the video runs.
    const int left = std::max(1, static_cast<int>(std::ceil(length - played - 1e-6)));
    if (countdown) countdown->text = "Reward in " + std::to_string(left) + " s";
    return;
  }
  if (countdown) countdown->text = "Reward earned! Close to collect.";
  // Stops the repeating tick; left running, it would come back here and call Rewarded every 0.1 s
  // until the advert was closed.
  if (auto* owner = ad->get<HouseAdPanel>()) scheduler().cancel_invoke(owner, "Tick");
  // The reward is reported now, while the advert stays up; Finished follows when the player closes
  // it.
  Rewarded(ticket);
}

// Shared by the close buttons, the focus's back action and the layer's back key. False means
// nothing is shown or the interstitial's wait is still running.
bool HouseAds::CloseShown() {
  if (!shown_.get() || !close_ready_) return false;
  End(shown_format_, shown_ticket_);
  return true;
}

void HouseAds::End(AdFormat f, uint64_t ticket) {
  if (Node* n = shown_.get()) n->destroy();
  // The state is cleared before Finished, so if that call leads to a new Present, it finds no
  // advert on screen and what it sets is not wiped afterwards. The format and ticket come by value
  // for the same reason.
  shown_ = nullptr;
  close_ready_ = false;
  Finished(f, ticket);
}

// ---- The banner ----

void HouseAds::BannerChanged() {
  Node* layer = Layer();
  Node* strip = layer->find("adBanner");
  if (!banner_showing()) {
    if (strip) strip->destroy();
    return;
  }
  // A strip already up keeps its line, so repeated calls do not use up the texts.
  if (strip) return;
  strip = kit::Picture(layer, "adBanner", BannerPlace(banner_position()), kBannerSize, "adBanner")->node();
  strip->set_sibling_index(0);  // under whatever advert is presented
  // The line moves on only when a strip is built: hiding and showing the banner brings the next of
  // the five, then the first again.
  const BannerLine& line = kBannerLines[next_banner_ % std::size(kBannerLines)];
  next_banner_ = (next_banner_ + 1) % static_cast<int>(std::size(kBannerLines));
  kit::Picture(strip, "Tag", {-kBannerSize.x / 2 + 34, 0, 0}, {44, 44}, "gameIcon");
  kit::Label(strip, "Title", {30, 11, 0}, {360, 26}, line.title, 21, kit::kGold, true, TextAlign::Left);
  kit::Label(strip, "Text", {30, -12, 0}, {360, 24}, line.text, 17, Color::white(), false, TextAlign::Left);
}

}  // namespace eng::desktop
