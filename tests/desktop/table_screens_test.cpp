// Screenshots of a real table drawn off-screen with the full art, checked
// for what they must show; and the keyboard playing through the pointer paths.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop/art.h"
#include "desktop/input.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "desktop/sound.h"
#include "game/HeadlessHooks.h"
#include "headless/runner.h"
#include "lobby/AutoStake.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/tween.h"
#include "table/CardCell.h"
#include "table/GS.h"
#include "table/PlayKeys.h"
#include "table/PlayUI.h"

namespace {

using eng::Bitmap;
using eng::Harness;
using eng::Node;
using eng::desktop::Input;
using eng::desktop::OffscreenFrame;
using eng::desktop::Viewport;

struct Rgb {
  int r, g, b;
};

class TableScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::desktop::InstallHeadlessHooks();
    dir = std::string(::testing::TempDir()) + "quillane-screens-" + std::to_string(::getpid());  // one game a folder
    eng::HarnessOptions o;
    o.seed = 7;
    o.data_dir = dir;
    o.open_table = false;
    h = std::make_unique<Harness>(o);
  }
  void TearDown() override {
    h.reset();
    eng::set_headless_hooks({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void OpenTable(int rounds) {
    GS* gs = GS::Inst;
    ASSERT_NE(gs, nullptr);
    gs->_tableInfo->gameVarient = Varient::Classic;
    gs->_tableInfo->TotalRound = rounds;
    gs->LoadGameWithTableInfo(fetchAutoassignChipToPlay(gs->myProfile.myInfo->chip, gs->_BetValues));
    ASSERT_TRUE(h->run_until_scene("Play", 5));
  }
  bool RunUntil(const std::function<bool()>& done, double seconds, bool autoplay = false) {
    for (int f = 0; f < seconds * 60; ++f) {
      if (done()) return true;
      if (autoplay) AutoStep();
      h->advance_frames(1);
    }
    return done();
  }
  Node* Find(const std::string& path) const { return h->find(path); }
  bool Settled(Node* n) const { return n && !eng::TweenService::IsTweening(n); }
  bool BidOpen() const {
    Node* layer = Find("Play/BidLayer");
    Node* panel = Find("Play/BidLayer/BidPanel");
    return layer && panel && layer->local_scale.x > 0.99f && std::abs(panel->local_position.x) < 1 && Settled(panel);
  }
  // The user's side of a table played by the robots' rules of thumb: bid the
  // first bid offered, play the first playable card with a swipe.
  void AutoStep() {
    if (BidOpen()) {
      for (int v = 1; v <= 13; ++v) {
        Node* b = Find("Play/BidLayer/BidPanel/Bid" + std::to_string(v));
        if (b && b->active_in_hierarchy() && b->get<eng::Button>()->interactable) {
          eng::Engine::get().tap(b);
          return;
        }
      }
    }
    if (PlayUI::Inst && PlayUI::Inst->isMyTurn)
      for (Node* c : HandCards())
        if (c->get<eng::Button>()->interactable) {
          eng::Engine::get().drag(c);
          return;
        }
  }
  Bitmap Shot(const std::string& name, int w = 1280, int hgt = 720, Input* input = nullptr) {
    OffscreenFrame frame(w, hgt);
    EXPECT_TRUE(frame.ok()) << frame.error();
    if (input) frame.renderer().add_overlay([input](eng::desktop::Renderer& r, double now) { input->draw_focus(r, now); });
    Bitmap b = frame.capture(eng::Engine::get().root(), eng::Engine::get().now());
    if (const char* out = std::getenv("QUILLANE_SHOT_DIR")) eng::png::write_file(std::string(out) + "/" + name + ".png", b);
    return b;
  }
  static Rgb Pixel(const Bitmap& b, float cx, float cy) {
    Viewport v = Viewport::fit(b.width, b.height);
    int x = std::clamp(static_cast<int>(v.to_px_x(cx)), 0, b.width - 1);
    int y = std::clamp(static_cast<int>(v.to_px_y(cy)), 0, b.height - 1);
    const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels in a canvas rectangle that satisfy pred.
  static int Count(const Bitmap& b, float cx, float cy, float w, float hgt, const std::function<bool(Rgb)>& pred) {
    int n = 0;
    for (float y = cy - hgt / 2; y < cy + hgt / 2; y += 1)
      for (float x = cx - w / 2; x < cx + w / 2; x += 1) n += pred(Pixel(b, x, y));
    return n;
  }
  static bool White(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }
  static bool Gold(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 150; }
  static bool Felt(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 10; }
  static eng::Vec2 At(Node* n) { return {n->world_position().x, n->world_position().y}; }

  std::string dir;
  std::unique_ptr<Harness> h;
};

TEST_F(TableScreens, MidDealBidPanelAndAKeyboardBid) {
  OpenTable(5);
  // Mid-deal: cards in flight over the felt, backs up.
  Node* flying = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    flying = Find("Play/Flying");
    return flying && flying->child_count() >= 3 && Find("Play/Hand") && Find("Play/Hand")->child_count() >= 4;
  }, 20));
  Bitmap deal = Shot("mid-deal");
  Node* card = flying->child(flying->child_count() - 1);
  Rgb back = Pixel(deal, At(card).x - 20, At(card).y + 30);
  EXPECT_GT(back.r, back.g + 50) << "a card back is red";
  EXPECT_TRUE(Felt(Pixel(deal, 300, -120))) << "the felt is green";
  Node* first = Find("Play/Hand")->child(0);
  EXPECT_FALSE(Felt(Pixel(deal, At(first).x, At(first).y))) << "a dealt card covers the felt";

  // The bid panel: its title in white, the bid buttons in blue, the hand's faces up.
  ASSERT_TRUE(RunUntil([&] { return BidOpen(); }, 40));
  Bitmap bid = Shot("bid-panel");
  EXPECT_GT(Count(bid, 0, 80, 260, 30, White), 300) << "\"Select your bid\"";
  Rgb button = Pixel(bid, -330 + 110 * 1, -20 + 28 + 25);
  EXPECT_GT(button.b, button.r + 60) << "a blue bid button";
  // The left margin of every face (the next card covers the right side).
  for (Node* c : HandCards()) EXPECT_TRUE(White(Pixel(bid, At(c).x - 35, At(c).y - 20))) << c->name();
  Bitmap small = Shot("bid-panel-800x450", 800, 450);
  EXPECT_GT(Count(small, 0, 80, 260, 30, White), 80) << "the title at 800x450";

  // Keys: "3" picks the bid, Enter confirms it through the button's tap.
  Input input([](float x, float y) { return eng::Vec2{x - 640, 360 - y}; }, [] { return eng::Vec2{1280, 720}; });
  Node* bid3 = Find("Play/BidLayer/BidPanel/Bid3");
  ASSERT_TRUE(bid3->get<eng::Button>()->interactable);
  input.key(SDLK_3);
  EXPECT_EQ(input.focus(), bid3);
  input.key(SDLK_DOWN);
  EXPECT_EQ(input.focus(), Find("Play/BidLayer/BidPanel/Bid2"));
  input.key(SDLK_UP);
  EXPECT_EQ(input.focus(), bid3);
  Bitmap focused = Shot("bid-focus", 1280, 720, &input);
  // The ring's gold shows just outside the focused button, and nowhere near the others.
  EXPECT_GT(Count(focused, At(bid3).x, At(bid3).y + 44, 80, 6, Gold), 40) << "the focus ring";
  EXPECT_EQ(Count(focused, At(bid3).x + 110, At(bid3).y + 44, 80, 6, Gold), 0);
  // Two digits soon after each other are one bid; a second digit late is a bid of its own.
  input.key(SDLK_1);
  h->advance(0.5);
  input.key(SDLK_2);
  EXPECT_EQ(input.focus(), Find("Play/BidLayer/BidPanel/Bid12"));
  input.key(SDLK_1);
  h->advance(1.3);
  input.key(SDLK_2);
  EXPECT_EQ(input.focus(), Find("Play/BidLayer/BidPanel/Bid2"));
  input.key(SDLK_0);
  EXPECT_EQ(input.focus(), Find("Play/BidLayer/BidPanel/Bid0")) << "Nil";
  input.key(SDLK_3);
  input.key(SDLK_RETURN);
  ASSERT_TRUE(RunUntil([&] { return Find("Play/BidLayer")->local_scale.x < 0.01f; }, 5));
  std::string seat_bid;
  ASSERT_TRUE(Harness::text_of(Find("Play/Seat0/Bid"), seat_bid));
  EXPECT_EQ(seat_bid, "0/3");
}

TEST_F(TableScreens, TrickAndTheKeyboardRaisingAndPlayingCards) {
  OpenTable(5);
  ASSERT_TRUE(RunUntil([&] { return PlayUI::Inst && PlayUI::Inst->isMyTurn; }, 90, true));
  Input input([](float x, float y) { return eng::Vec2{x - 640, 360 - y}; }, [] { return eng::Vec2{1280, 720}; });
  std::vector<Node*> cards = HandCards();
  ASSERT_EQ(cards.size(), 13u);
  EXPECT_EQ(RaisedCard(cards), -1);
  input.key(SDLK_RIGHT);
  EXPECT_EQ(RaisedCard(cards), 0);
  input.key(SDLK_RIGHT);
  EXPECT_EQ(RaisedCard(cards), 1);
  EXPECT_FALSE(cards[0]->get<CardCell>()->isCardUp) << "raising one lowers the other";
  input.key(SDLK_LEFT);
  EXPECT_EQ(RaisedCard(cards), 0);
  input.key(SDLK_LEFT);  // already the leftmost
  EXPECT_EQ(RaisedCard(cards), 0);
  h->advance(0.3);
  // Walk right to a playable card and play it with Enter.
  int i = 0;
  while (!cards[i]->get<eng::Button>()->interactable) {
    input.key(SDLK_RIGHT);
    ++i;
    ASSERT_LT(i, 13);
  }
  ASSERT_EQ(RaisedCard(cards), i);
  const std::string played = cards[i]->name();
  input.key(SDLK_RETURN);
  EXPECT_FALSE(PlayUI::Inst->isMyTurn);
  ASSERT_TRUE(RunUntil([&] { return HandCards().size() == 12; }, 5));
  for (Node* c : HandCards()) EXPECT_NE(c->name(), played);

  // A trick on the table: the cards in the middle show their faces.
  Node* tricks = Find("Play/Tricks");
  ASSERT_TRUE(RunUntil([&] {
    if (tricks->child_count() < 2) return false;
    for (size_t k = 0; k < tricks->child_count(); ++k)
      if (!Settled(tricks->child(k))) return false;
    return true;
  }, 10));
  Bitmap trick = Shot("trick");
  for (size_t k = 0; k < tricks->child_count(); ++k) {
    Node* c = tricks->child(k);
    if (!c->active_in_hierarchy()) continue;
    // Faces are white, or tinted (the high card, spades) but always light.
    Rgb face = Pixel(trick, At(c).x + 20, At(c).y);
    EXPECT_TRUE(face.r > 190 && face.g > 190 && !Felt(face)) << "face of " << c->name();
  }
}

TEST_F(TableScreens, ScorecardAndResult) {
  OpenTable(1);
  Node* canvas = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    canvas = Find("Play/Scorecard/Canvas");
    return canvas && Find("Play/Scorecard")->local_scale.x > 0.99f && canvas->opacity > 0.99f &&
           Find("Play/Scorecard/Canvas/Continue")->active_in_hierarchy();
  }, 240, true));
  Bitmap score = Shot("scorecard");
  EXPECT_GT(Count(score, 0, 252, 200, 34, Gold), 150) << "\"Scorecard\"";
  std::string total;
  ASSERT_TRUE(Harness::text_of(Find("Play/Scorecard/Canvas/Row5/T0"), total));
  EXPECT_GT(Count(score, -350, 92 - 250 - 14, 140, 30, Gold), 40) << "the total row's label: " << total;
  EXPECT_FALSE(Felt(Pixel(score, 0, 0))) << "the card hides the table";

  // Continue is the card's only button now (its close waits): Enter presses it at once, the result follows.
  Input input([](float x, float y) { return eng::Vec2{x - 640, 360 - y}; }, [] { return eng::Vec2{1280, 720}; });
  input.key(SDLK_ESCAPE);
  EXPECT_TRUE(Find("Play/Scorecard/Canvas/Continue")->active_in_hierarchy()) << "back waits for the tap too";
  input.key(SDLK_RETURN);
  Node* ui = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    ui = Find("Play/Result/UI");
    return ui && Find("Play/Result")->local_scale.x > 0.99f && ui->opacity > 0.99f && Settled(Find("Play/Result"));
  }, 30));
  h->advance(0.5);
  Bitmap result = Shot("result");
  EXPECT_GT(Count(result, 0, 270, 160, 40, Gold), 150) << "\"Result\"";
  Rgb cont = Pixel(result, -150, -262 - 18);
  EXPECT_GT(cont.g, cont.r + 40) << "the green Continue button";
  EXPECT_GT(Count(result, -150, -262, 140, 30, White), 60) << "its label";
  Shot("result-800x450", 800, 450);
}

TEST_F(TableScreens, ToastsShowOverTheTableAndFadeOut) {
  OpenTable(5);
  h->advance(2);
  eng::desktop::DesktopToasts toasts;
  const double t0 = eng::Engine::get().now();
  toasts.show("Double tap or Swipe to throw card.", 2);
  h->advance(1);
  OffscreenFrame frame(1280, 720);
  ASSERT_TRUE(frame.ok());
  frame.renderer().add_overlay([&toasts](eng::desktop::Renderer& r, double now) { toasts.draw(r, now); });
  Bitmap shown = frame.capture(eng::Engine::get().root(), eng::Engine::get().now());
  if (const char* out = std::getenv("QUILLANE_SHOT_DIR")) eng::png::write_file(std::string(out) + "/toast.png", shown);
  // A dark pill above the hand with white text on it, solid through its
  // middle rows too (left of the text, where nothing else is drawn).
  const float y = eng::desktop::DesktopToasts::kCentreY;
  for (float dy : {-16.f, -2.f, 0.f, 2.f, 16.f}) {
    Rgb pill = Pixel(shown, -202, y + dy);
    EXPECT_LT(pill.r, 60) << dy;
    EXPECT_LT(std::abs(pill.r - pill.g) + std::abs(pill.g - pill.b), 24) << "a neutral grey at " << dy;
  }
  EXPECT_GT(Count(shown, 0, y, 300, 24, White), 150) << "the toast's text";
  h->advance(t0 + 3.6 - eng::Engine::get().now());
  Bitmap gone = frame.capture(eng::Engine::get().root(), eng::Engine::get().now());
  EXPECT_LT(Count(gone, 0, y, 300, 24, [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }),
            Count(shown, 0, y, 300, 24, [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }) / 4)
      << "gone after 3.5 s";
}

}  // namespace
