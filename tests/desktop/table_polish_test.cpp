// A table as a player sees it: the layout clear of the window's edges and
// of itself at every seat, the cues of whose turn it is, the hand's looks,
// the last trick, and one whole table played with the keyboard alone, where
// Enter and Escape answer wherever one choice is on screen. Pictures at
// 800x600, 1280x720 and 1920x1080 go to QUILLANE_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "kit/KeyFocus.h"
#include "table/DistributUI.h"
#include "table/PlayCues.h"
#include "tests/desktop/screens_fixture.h"

namespace {

struct Rect {
  float l, b, r, t;
  bool Overlaps(const Rect& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
  bool Inside(float w, float h) const { return l >= -w / 2 && r <= w / 2 && b >= -h / 2 && t <= h / 2; }
};

// Where a node draws, in canvas units.
Rect Bounds(const Node* n) {
  const eng::Vec3 p = n->world_position(), s = n->world_scale();
  const float w = n->size.x * std::abs(s.x) / 2, h = n->size.y * std::abs(s.y) / 2;
  return {p.x - w, p.y - h, p.x + w, p.y + h};
}

class TablePolish : public TableScreens {
 protected:
  Input input{[](float x, float y) { return eng::Vec2{x - 640, 360 - y}; }, [] { return eng::Vec2{1280, 720}; }};

  // The same moment at the three window sizes a player uses.
  void Shots(const std::string& name) {
    Shot(name + "-800x600", 800, 600, &input);
    Shot(name + "-1280x720", 1280, 720, &input);
    Shot(name + "-1920x1080", 1920, 1080, &input);
  }
  // What the hand's card shows over its face, if anything.
  static eng::SpritePtr Look(Node* card) {
    eng::ImageView* veil = CardVeil(card);
    return veil ? veil->sprite : nullptr;
  }
  bool Active(const std::string& path) const {
    Node* n = Find(path);
    return n && n->active_in_hierarchy();
  }
  // The user's side by keys alone: a bid of one ("1", Enter), then the
  // first playable card (Right until it is, Enter).
  void KeyStep() {
    if (BidOpen()) {
      input.key(SDLK_1);
      input.key(SDLK_RETURN);
      return;
    }
    if (!PlayUI::Inst || !PlayUI::Inst->isMyTurn) return;
    std::vector<Node*> cards = HandCards();
    const int raised = RaisedCard(cards);
    if (raised >= 0 && cards[raised]->get<eng::Button>()->interactable) {
      input.key(SDLK_RETURN);
      return;
    }
    input.key(SDLK_RIGHT);
    if (RaisedCard(cards) == raised) input.key(SDLK_HOME);  // at the right end: start again on the left
  }
  bool KeysUntil(const std::function<bool()>& done, double seconds) {
    for (int f = 0; f < seconds * 60; ++f) {
      if (done()) return true;
      KeyStep();
      h->advance_frames(1);
    }
    return done();
  }
};

TEST_F(TablePolish, TheLayoutIsClearOfTheEdgesAndOfItselfAtEverySeat) {
  OpenTable(5);
  // The emblem is whole on screen from its first frame to its landing.
  Node* trump = Find("Play/TrumpCard");
  ASSERT_TRUE(trump);
  for (int f = 0; f < 130; ++f) {
    EXPECT_TRUE(Bounds(trump).Inside(1280, 720)) << "frame " << f;
    h->advance_frames(1);
  }
  // The banner lies under the deck and the cards: the first card leaves the deck over it.
  Node* play = Find("Play");
  const int banner = Find("Play/Banner")->sibling_index();
  for (const char* over : {"Deck", "Hand", "Tricks", "Flying"})
    EXPECT_LT(banner, Find(std::string("Play/") + over)->sibling_index()) << over;
  // The deck shows as the banner starts to close: the first cards leave it over the banner.
  ASSERT_TRUE(RunUntil([&] { return Find("Play/Deck/Top")->local_scale.x > 0.99f; }, 20));
  Shots("deal-first-card");
  h->advance_frames(4);
  Shots("deal-first-cards");
  (void)play;

  // Every seat's dealer chip inside the window and off the other panels
  // (all four shown at once for the pictures).
  std::array<eng::Vec3, 4> was{};
  for (int s = 0; s < 4; ++s) {
    Node* chip = Find("Play/Seat" + std::to_string(s) + "/Dealer");
    was[s] = chip->local_scale;
    chip->local_scale = {1, 1, 1};
    const Rect r = Bounds(chip);
    EXPECT_TRUE(r.l >= -640 + 4 && r.r <= 640 - 4 && r.t <= 360 - 4) << "seat " << s;
    for (int o = 0; o < 4; ++o)
      if (o != s) {
        EXPECT_FALSE(r.Overlaps(Bounds(Find("Play/Seat" + std::to_string(o) + "/Bg")))) << s << " on " << o;
      }
  }
  Shots("dealer-chips");
  for (int s = 0; s < 4; ++s) Find("Play/Seat" + std::to_string(s) + "/Dealer")->local_scale = was[s];
  // The top seat's trick card clear of the pot, at both places of the top panel.
  const Rect pot = Bounds(Find("Play/Pot"));
  const eng::Vec3 top = DistributUI::Inst->deckCardRef[2];
  const Rect card{top.x - 86 * 0.85f / 2, top.y - 120 * 0.85f / 2, top.x + 86 * 0.85f / 2, top.y + 120 * 0.85f / 2};
  EXPECT_FALSE(card.Overlaps(pot)) << "card top " << card.t << ", pot bottom " << pot.b;
  EXPECT_GE(pot.b - card.t, 6);
  EXPECT_FALSE(pot.Overlaps(Bounds(Find("Play/Seat2/Bg"))));
  // The cues' own places: the turn tab over the user's panel and the robots'
  // lines under theirs stay on screen and off the pot and the hand.
  for (int s = 1; s < 4; ++s) {
    Node* line = Find("Play/Seat" + std::to_string(s) + "/Thinking");
    ASSERT_TRUE(line) << s;
    EXPECT_TRUE(Bounds(line).Inside(1280, 720));
    EXPECT_FALSE(Bounds(line).Overlaps(pot)) << s;
  }
  EXPECT_TRUE(Bounds(Find("Play/Seat0/TurnCue")).Inside(1280, 720));
  EXPECT_TRUE(Bounds(Find("Play/LastTrick")).Inside(1280, 720));
  EXPECT_GT(Bounds(Find("Play/LastTrick")).l, DistributUI::Inst->userCardRef[12].x + 43) << "right of the hand";
}

TEST_F(TablePolish, TurnCuesHandLooksAndTheLastTrick) {
  OpenTable(5);
  ASSERT_TRUE(RunUntil([&] { return BidOpen(); }, 40));
  EXPECT_TRUE(Active("Play/Seat0/TurnCue")) << "the user's bid";
  Shots("bid-panel");
  // A bid that needs the ace of spades looks off when it cannot be pressed.
  const bool ace = PlayUI::Inst->PlayersData[0]->playerHaveK_1;
  Node* bid13 = Find("Play/BidLayer/BidPanel/Bid13");
  h->advance_frames(2);
  EXPECT_EQ(bid13->get<eng::ImageView>()->tint == eng::Color::white(), ace);

  // Each robot's turn: its glow and its turning dot, and the dot turns.
  std::array<bool, 4> seen{};
  ASSERT_TRUE(RunUntil([&] {
    if (DistributUI::Inst->isDistribution) return false;
    for (int s = 1; s < 4; ++s)
      if (!seen[s] && Active("Play/Seat" + std::to_string(s) + "/Thinking")) {
        EXPECT_TRUE(Active("Play/Seat" + std::to_string(s) + "/Glow"));
        EXPECT_FALSE(Active("Play/Seat0/TurnCue"));
        seen[s] = true;
        Shots("turn-seat" + std::to_string(s));
        auto* dot = Find("Play/Seat" + std::to_string(s) + "/Thinking/Dot0")->get<eng::ImageView>();
        const eng::Color before = dot->tint;
        bool turned = false;
        for (int f = 0; f < 30 && !turned; ++f) {
          h->advance_frames(1);
          turned = !(dot->tint == before);
        }
        EXPECT_TRUE(turned) << "the dot turns, seat " << s;
      }
    return seen[1] && seen[2] && seen[3];
  }, 120, true));

  // The user's turn: the tab shows; playable and unplayable cards look apart.
  ASSERT_TRUE(RunUntil([&] { return PlayUI::Inst->isMyTurn && !DistributUI::Inst->FourDeckCardList.empty(); }, 120,
                       true) ||
              PlayUI::Inst->isMyTurn);
  h->advance_frames(2);
  EXPECT_TRUE(Active("Play/Seat0/TurnCue"));
  for (int s = 1; s < 4; ++s) EXPECT_FALSE(Active("Play/Seat" + std::to_string(s) + "/Thinking")) << s;
  Shots("turn-seat0");
  GS* gs = GS::Inst;
  for (Node* c : HandCards()) {
    CardCell* cell = c->get<CardCell>();
    const bool off = !cell->card_Btn->interactable && !cell->isCardUp;
    // The tints stay those of the rules; the shade lies over them.
    if (off) {
      EXPECT_EQ(cell->card_Img->tint, GS::HexToColor(gs->card_colors.NormalDisable));
    }
    EXPECT_EQ(Look(c) == PlayCues::Inst->shade, off) << c->name();
  }
  // Raised: the tint of the rules, washed lighter.
  std::vector<Node*> cards = HandCards();
  input.key(SDLK_RIGHT);
  h->advance(0.2);
  const int raised = RaisedCard(cards);
  ASSERT_GE(raised, 0);
  CardCell* up = cards[raised]->get<CardCell>();
  EXPECT_EQ(up->card_Img->tint, GS::HexToColor(gs->card_colors.Selected));
  EXPECT_EQ(Look(cards[raised]), PlayCues::Inst->raised);
  Shots("hand-raised");

  // Play; the cue goes with the card.
  while (!cards[RaisedCard(cards)]->get<eng::Button>()->interactable) input.key(SDLK_RIGHT);
  input.key(SDLK_RETURN);
  h->advance_frames(1);
  EXPECT_FALSE(Active("Play/Seat0/TurnCue"));

  // A full trick, then its pile; holding L or the pile shows it, nothing else changes.
  Node* tricks = Find("Play/Tricks");
  ASSERT_TRUE(RunUntil([&] {
    if (tricks->child_count() < 4) return false;
    for (size_t k = 0; k < tricks->child_count(); ++k)
      if (!Settled(tricks->child(k))) return false;
    return true;
  }, 20, true));
  Shots("full-trick");
  std::vector<std::string> played;
  for (const CardPtr& c : DistributUI::Inst->FourDeckCardList) played.push_back(c->card_name);
  ASSERT_EQ(played.size(), 4u);
  ASSERT_TRUE(RunUntil([&] { return DistributUI::Inst->FourDeckCardList.size() < 4 && Active("Play/LastTrick"); }, 10));
  EXPECT_FALSE(Active("Play/LastTrickView"));
  const bool myTurn = PlayUI::Inst->isMyTurn;
  const size_t inTrick = DistributUI::Inst->FourDeckCardList.size();
  input.key(SDLK_l);
  h->advance_frames(1);
  ASSERT_TRUE(Active("Play/LastTrickView"));
  for (int k = 0; k < 4; ++k) {
    auto* face = Find("Play/LastTrickView/Card" + std::to_string(k))->get<eng::ImageView>();
    ASSERT_TRUE(face->sprite);
    EXPECT_EQ(face->sprite->name, played[k]);
    std::string name;
    ASSERT_TRUE(Harness::text_of(Find("Play/LastTrickView/Name" + std::to_string(k)), name));
    EXPECT_FALSE(name.empty());
  }
  int winners = 0;
  for (int k = 0; k < 4; ++k) winners += Active("Play/LastTrickView/Won" + std::to_string(k));
  EXPECT_EQ(winners, 1);
  Shots("last-trick");
  EXPECT_EQ(PlayUI::Inst->isMyTurn, myTurn);
  EXPECT_EQ(DistributUI::Inst->FourDeckCardList.size(), inTrick);
  SDL_Event release{};
  release.type = SDL_KEYUP;
  release.key.keysym.sym = SDLK_l;
  input.handle(release);
  h->advance_frames(1);
  EXPECT_FALSE(Active("Play/LastTrickView"));
  eng::Engine::get().press(Find("Play/LastTrick"));
  h->advance_frames(1);
  EXPECT_TRUE(Active("Play/LastTrickView")) << "held on the pile";
  eng::Engine::get().release(Find("Play/LastTrick"));
  h->advance_frames(1);
  EXPECT_FALSE(Active("Play/LastTrickView")) << "let go";
}

TEST_F(TablePolish, TheCuesShowOnlyTheSeatWhoseBidOrCardComesNext) {
  OpenTable(1);
  int thinking = -1, checked = 0, users = 0;
  bool cue = false;
  size_t trick = 0;
  std::array<int, 4> bids{};
  ASSERT_TRUE(RunUntil([&] {
    if (!PlayUI::Inst || PlayUI::Inst->PlayersData.size() != 4) return false;
    // What the last frame showed must be the seat that acted since.
    const auto& cards = DistributUI::Inst->FourDeckCardList;
    if (cards.size() == trick + 1 && thinking > 0) {
      EXPECT_EQ(cards.back()->_deckindex, thinking);
      ++checked;
    }
    // (The last card plays itself the moment the turn comes: no tab for it.)
    if (cards.size() == trick + 1 && cards.back()->_deckindex == 0 && !DistributUI::Inst->UserCards.empty()) {
      EXPECT_TRUE(cue) << "the user's card came with the tab up";
      ++users;
    }
    if (PlayUI::Inst->PlayersData[0]->handDetail.Bid != bids[0]) {
      EXPECT_TRUE(cue) << "the user's bid came with the tab up";
      ++users;
      bids[0] = PlayUI::Inst->PlayersData[0]->handDetail.Bid;
    }
    for (int s = 1; s < 4; ++s) {
      const int bid = PlayUI::Inst->PlayersData[s]->handDetail.Bid;
      if (bid != bids[s] && thinking > 0) {
        EXPECT_EQ(s, thinking) << "bid";
        ++checked;
      }
      bids[s] = bid;
    }
    trick = cards.size();
    thinking = -1;
    for (int s = 1; s < 4; ++s)
      if (Active("Play/Seat" + std::to_string(s) + "/Thinking")) {
        EXPECT_EQ(thinking, -1) << "one at a time";
        thinking = s;
      }
    cue = Active("Play/Seat0/TurnCue");
    if (thinking > 0) {
      EXPECT_FALSE(PlayUI::Inst->isMyTurn || cue);
    }
    return Active("Play/Scorecard/Canvas/Continue");
  }, 240, true));
  EXPECT_EQ(users, 13) << "the user's twelve cards (the last plays itself) and bid";
  EXPECT_GE(checked, 3 + 39 - 4) << "the robots' bids and nearly all their cards seen coming";
}

TEST_F(TablePolish, ASwipedCardFollowsThePointerAndGoesBackUnplayed) {
  OpenTable(5);
  ASSERT_TRUE(RunUntil([&] {
    return HandCards().size() == 13 && !DistributUI::Inst->isDistribution && !PlayUI::Inst->isMyTurn;
  }, 60, true));
  h->advance(0.3);
  ASSERT_FALSE(PlayUI::Inst->isMyTurn);
  Node* card = HandCards()[3];
  const eng::Vec3 rest = card->local_position;
  eng::Engine& e = eng::Engine::get();
  const eng::Vec3 c = card->world_position();
  e.pointer_down({c.x, c.y}, 0);
  e.pointer_move({c.x + 30, c.y + 60}, 0);
  e.pointer_move({c.x + 40, c.y + 120}, 0);
  EXPECT_NEAR(card->local_position.x, rest.x + 40, 0.5f);
  EXPECT_GT(card->local_position.y, rest.y + 100);
  EXPECT_EQ(card->sibling_index(), static_cast<int>(card->parent()->child_count()) - 1) << "over its neighbours";
  e.pointer_up({c.x + 40, c.y + 120}, 0);  // not the user's turn: nothing plays
  h->advance(0.4);
  EXPECT_EQ(card->parent(), Find("Play/Hand"));
  EXPECT_NEAR(card->local_position.x, rest.x, 0.5f);
  EXPECT_LE(card->local_position.y, rest.y + 10.5f);
}

TEST_F(TablePolish, AWholeTableByKeysWithEnterAndEscapeWhereOneChoiceShows) {
  OpenTable(1);
  ASSERT_TRUE(RunUntil([&] { return Find("Play/Flying")->child_count() >= 3 && Find("Play/Hand")->child_count() >= 4; },
                       20));
  Shots("mid-deal");

  // Escape at the table asks; the alert starts on Stay, and Escape stays too.
  ASSERT_TRUE(KeysUntil([&] { return !DistributUI::Inst->isDistribution; }, 60));
  input.key(SDLK_ESCAPE);
  ASSERT_TRUE(RunUntil([&] { return Find("Play/Alert") && Find("Play/Alert")->opacity > 0.99f; }, 3));
  h->advance(0.5);
  Node* stay = Find("Play/Alert/Popup/Btn2");
  EXPECT_EQ(input.focus(), stay);
  Shots("leave-alert");
  input.key(SDLK_ESCAPE);
  ASSERT_TRUE(RunUntil([&] { return !Find("Play/Alert"); }, 3));
  // Again, and Enter is Stay as well.
  input.key(SDLK_ESCAPE);
  ASSERT_TRUE(RunUntil([&] { return Find("Play/Alert") && kit::Pressable(Find("Play/Alert/Popup/Btn2")); }, 3));
  input.key(SDLK_RETURN);
  ASSERT_TRUE(RunUntil([&] { return !Find("Play/Alert"); }, 3));

  // The round to its end by keys.
  ASSERT_TRUE(KeysUntil([&] {
    return Find("Play/Scorecard")->local_scale.x > 0.99f && Active("Play/Scorecard/Canvas/Continue") &&
           Find("Play/Scorecard/Canvas")->opacity > 0.99f;
  }, 300));
  h->advance_frames(2);
  // The close button does nothing after a round, and looks it.
  Node* close = Find("Play/Scorecard/Canvas/CloseBtn");
  EXPECT_FALSE(close->get<eng::Button>()->interactable);
  EXPECT_LT(close->get<eng::ImageView>()->tint.r, 0.6f);
  Shots("scorecard");
  // One Enter goes on: the result.
  input.key(SDLK_RETURN);
  ASSERT_TRUE(RunUntil([&] {
    return Find("Play/Result")->local_scale.x > 0.99f && Find("Play/Result/UI")->opacity > 0.99f;
  }, 10));
  h->advance(0.5);
  EXPECT_EQ(input.focus(), Find("Play/Result/UI/ContinueBtn")) << "Enter would play on";
  Shots("result");
  // Escape is Exit: back to the lobby.
  input.key(SDLK_ESCAPE);
  EXPECT_TRUE(h->run_until_scene("Dashboard", 5));
}

TEST_F(TablePolish, TheScorecardOpenedToLookAtClosesWithItsButtonOrEscape) {
  OpenTable(2);
  ASSERT_TRUE(KeysUntil([&] { return Active("Play/Scorecard/Canvas/Continue") && Find("Play/Scorecard/Canvas")->opacity > 0.99f; }, 300));
  input.key(SDLK_ESCAPE);  // after a round Escape goes on, as the tap does
  ASSERT_TRUE(KeysUntil([&] { return Find("Play/Scorecard")->local_scale.x == 0 && PlayUI::Inst->_currentRound == 2; }, 5));
  input.key(SDLK_s);
  ASSERT_TRUE(RunUntil([&] { return Find("Play/Scorecard/Canvas")->opacity > 0.99f; }, 3));
  h->advance_frames(2);
  Node* close = Find("Play/Scorecard/Canvas/CloseBtn");
  EXPECT_TRUE(close->get<eng::Button>()->interactable);
  EXPECT_EQ(close->get<eng::ImageView>()->tint, eng::Color::white()) << "drawn as pressable";
  EXPECT_FALSE(Active("Play/Scorecard/Canvas/Continue"));
  input.key(SDLK_ESCAPE);
  EXPECT_TRUE(RunUntil([&] { return Find("Play/Scorecard")->local_scale.x == 0; }, 3));
  EXPECT_EQ(PlayUI::Inst->_currentRound, 2) << "closed, not a new round";
}

}  // namespace
