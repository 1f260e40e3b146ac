// Screenshots of a real table drawn off-screen with the full art, checked
// for what they must show; and the keyboard playing through the pointer paths.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "desktop/sound.h"
#include "tests/desktop/screens_fixture.h"

namespace {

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
