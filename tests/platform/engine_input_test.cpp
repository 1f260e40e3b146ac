// Pointer input: which node is hit, press/enter/click/drag routing, buttons,
// the back key, and the script helpers that act on a node's centre.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;

// Handles the kinds it is told to and logs every event it sees.
struct Handler : Behaviour {
  // An empty set of kinds makes a handler that logs everything and accepts nothing.
  Handler(Log* l, std::string kinds) : log(l), handles(std::move(kinds)) {}
  Log* log;
  std::string handles;  // letters: d(own) e(nter) c(lick) b(egin) g (drag) n(d) k(back)
  double last_click = -1;
  // Logs before it answers, so a declined event shows up in the log as well. Returning false lets
  // the event go on to the parent.
  bool on(char k, const char* what) {
    log->push_back(node()->name() + ":" + what);
    return handles.find(k) != std::string::npos;
  }
  bool OnPointerDown(const PointerEvent&) override { return on('d', "down"); }
  bool OnPointerEnter(const PointerEvent&) override { return on('e', "enter"); }
  bool OnPointerClick(const PointerEvent& e) override {
    last_click = e.click_time;
    return on('c', "click");
  }
  bool OnBeginDrag(const PointerEvent&) override { return on('b', "begin"); }
  bool OnDrag(const PointerEvent&) override { return on('g', "drag"); }
  bool OnEndDrag(const PointerEvent&) override { return on('n', "end"); }
  bool OnBackKey() override { return on('k', "back"); }
};

class InputTest : public ::testing::Test {
 protected:
  // A new engine on both sides of each test: the handlers point into this fixture's log, so their
  // nodes must be gone before the fixture is.
  void SetUp() override { Engine::reset(std::make_unique<VirtualClock>()); }
  void TearDown() override { Engine::reset(std::make_unique<VirtualClock>()); }
  Engine& eng() { return Engine::get(); }
  // Switches raycast on, without which a node is not hit itself. The position is relative to the
  // parent and marks the centre of the box.
  Node* box(Node* parent, const std::string& name, Vec3 pos, Vec2 size = {100, 100}) {
    Node* n = parent->create_child(name);
    n->local_position = pos;
    n->size = size;
    n->raycast = true;
    return n;
  }
  Log log;
};

TEST_F(InputTest, HitTestPicksTheTopmost) {
  Node* s = eng().scene();
  Node* back = box(s, "Back", {0, 0, 0}, {400, 400});
  Node* card = box(back, "Card", {0, 0, 0});
  Node* later = box(s, "Later", {30, 0, 0});
  // Back reaches 200 units each way, Card 50, and Later runs from x = -20 to 80. So x = 40 lies in
  // all three, while x = -30 is outside Later but still in Card.
  EXPECT_EQ(eng().hit_test({40, 0}), later) << "a later sibling is drawn over an earlier subtree";
  EXPECT_EQ(eng().hit_test({-30, 0}), card) << "a child is drawn over its parent";
  EXPECT_EQ(eng().hit_test({-150, 0}), back);
  EXPECT_EQ(eng().hit_test({500, 0}), nullptr);
  later->set_active(false);
  EXPECT_EQ(eng().hit_test({40, 0}), card) << "inactive nodes are not hit";
  card->raycast = false;
  EXPECT_EQ(eng().hit_test({0, 0}), back);
  card->raycast = true;
  card->destroy();  // still in the list until the frame ends, but never hit
  EXPECT_EQ(eng().hit_test({0, 0}), back);
}

TEST_F(InputTest, AGroupThatTakesNoTouchesBlocksNothingBeneath) {
  Node* s = eng().scene();
  Node* button = box(s, "Button", {0, 0, 0});
  Node* fading = s->create_child("Fading");
  // Closes the whole subtree to the pointer, including Overlay, whose own flags stay open.
  fading->blocks_pointer = false;
  fading->opacity = 0.3f;
  box(fading, "Overlay", {0, 0, 0}, {1280, 720});
  EXPECT_EQ(eng().hit_test({0, 0}), button);
  fading->blocks_pointer = true;
  EXPECT_EQ(eng().hit_test({0, 0})->name(), "Overlay");
  fading->opacity = 0;  // invisible but still taking touches blocks
  EXPECT_EQ(eng().hit_test({0, 0})->name(), "Overlay");
}

TEST_F(InputTest, HitTestFollowsScaleAndRotation) {
  Node* parent = eng().scene()->create_child("P");
  parent->local_scale = {2, 2, 1};
  parent->rotation_z = 90;
  // The parent's scale makes it 200 by 20 and the quarter turn swaps the axes. So y = 90 is inside
  // the half height of 100, and x = 50 is outside the half width of 10.
  Node* bar = box(parent, "Bar", {0, 0, 0}, {100, 10});  // on screen: 20 wide, 200 tall
  EXPECT_EQ(eng().hit_test({0, 90}), bar);
  EXPECT_EQ(eng().hit_test({50, 0}), nullptr);
}

// The plain definition: the topmost open raycast node whose own rectangle,
// mapped through the whole chain of transforms, holds the point.
Node* ReferenceHit(Node* n, Vec2 p) {
  // A closed node rules out its whole subtree, whatever flags its children have.
  if (!n->active_self() || n->destroyed() || !n->blocks_pointer) return nullptr;
  // Walks in reverse drawing order: the last child first, since it is drawn on top, and the node
  // itself after all its children.
  for (size_t i = n->child_count(); i-- > 0;)
    if (Node* h = ReferenceHit(n->child(i), p)) return h;
  return n->raycast && n->contains(p) ? n : nullptr;
}

TEST_F(InputTest, HitTestAgreesWithThePlainDefinitionOnRandomTrees) {
  // Values that take the walk down each of its paths: unmoved, moved, turned,
  // scaled, flat on one axis, scaled to nothing, and points at infinity.
  const float inf = INFINITY, nan = NAN;
  const std::vector<float> positions{0, -0.f, 40, -75.5f, 0.001f, 1e6f, inf, nan};
  // Repeated entries make a value likelier: the unscaled case is drawn three times in nine. The
  // zero turn below is weighted in the same way.
  const std::vector<Vec3> scales{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 1},
                                 {2, 2, 1}, {-1, 1, 1}, {0.5f, 3, 1}, {1e-7f, 1e-7f, 1}};
  const std::vector<float> turns{0, 0, 0, -0.f, 90, 30, 360};
  // A fixed seed builds the same trees on each run, so the tree number in a failure message leads
  // back to the same case.
  std::mt19937 rng(11);
  auto pick = [&](const auto& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  for (int tree = 0; tree < 60; ++tree) {
    Engine::reset(std::make_unique<VirtualClock>());
    std::vector<Node*> nodes{eng().scene()};
    for (int i = 0; i < 40; ++i) {
      // The parent may be an inactive, destroyed or pointer-blind node, which is how closed
      // subtrees with open nodes inside come about.
      Node* n = pick(nodes)->create_child("N" + std::to_string(i));
      const bool plain = chance(60);  // most of a real tree only moves
      n->local_position = {chance(90) ? pick(positions) : 0.f, pick(positions), 0};
      // Most non-finite coordinates are swapped for finite ones. One such node puts everything
      // below it out of reach, and too many would leave little to hit.
      if (!std::isfinite(n->local_position.x) && chance(80)) n->local_position.x = 10;
      if (!std::isfinite(n->local_position.y) && chance(80)) n->local_position.y = -10;
      if (!plain) {
        n->local_scale = pick(scales);
        n->rotation_z = pick(turns);
      }
      n->size = {static_cast<float>(std::uniform_int_distribution<int>(0, 300)(rng)), 120};
      n->raycast = chance(60);
      n->blocks_pointer = chance(90);
      if (chance(10)) n->set_active(false);
      // Destroyed nodes stay in the list and are read again below. That works because no frame
      // ends here, so they are still in the tree.
      if (chance(5)) n->destroy();
      nodes.push_back(n);
    }
    std::vector<Vec2> points{{0, 0}, {inf, 0}};
    for (float x = -400; x <= 400; x += 37.5f)
      for (float y = -300; y <= 300; y += 42.5f) points.push_back({x, y});
    // Aims at each node's own centre as well, because the grid's steps of 37.5 by 42.5 would miss
    // small or far-off nodes. Some of these points are infinite or not a number, and both walks
    // must agree on them too.
    for (Node* n : nodes) {
      const Vec3 w = n->world_position();
      points.push_back({w.x, w.y});
    }
    for (Vec2 p : points) {
      Node* want = ReferenceHit(eng().root(), p);
      ASSERT_EQ(eng().hit_test(p), want) << "tree " << tree << " at (" << p.x << ", " << p.y << "), expected "
                                         << (want ? want->name() : "nothing");
    }
  }
}

// Records where each press landed.
struct PressSpot : Behaviour {
  std::vector<Vec2> spots;
  bool OnPointerDown(const PointerEvent& e) override {
    spots.push_back(e.position);
    return true;
  }
};

TEST_F(InputTest, APressLandsOnTheNodesCanvasPosition) {
  const std::vector<float> positions{0, -0.f, 12.5f, -3, 0.1f, 1e6f, -271.3f};
  const std::vector<Vec3> scales{{1, 1, 1}, {2, 2, 1}, {0.5f, -1, 1}, {1e-3f, 1e-3f, 1}};
  const std::vector<float> turns{0, 90, 30, -45};
  std::mt19937 rng(5);
  auto pick = [&](const auto& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  for (int chain = 0; chain < 200; ++chain) {
    Engine::reset(std::make_unique<VirtualClock>());
    // Deep enough on some chains to pass any shortcut's depth limit.
    const int depth = std::uniform_int_distribution<int>(1, 22)(rng);
    // Even chains only move. Odd ones also scale and turn one node halfway down, so the position
    // has to come through the full transform.
    const bool moved_only = chain % 2 == 0;
    Node* n = eng().scene();
    for (int i = 0; i < depth; ++i) {
      n = n->create_child("N" + std::to_string(i));
      n->local_position = {pick(positions), pick(positions), pick(positions)};
      if (!moved_only && i == depth / 2) {
        n->local_scale = pick(scales);
        n->rotation_z = pick(turns);
      }
    }
    n->raycast = true;
    n->size = {1e30f, 1e30f};  // hit wherever the press lands
    // Only this last node has raycast on, so nothing else in the chain can take the press.
    auto* spot = n->add<PressSpot>();
    eng().press(n);
    eng().release(n);
    const Vec3 w = n->world_position();
    ASSERT_EQ(spot->spots.size(), 1u) << "chain " << chain;
    // Compared exactly and not within a tolerance: the press must land on the very float that
    // world_position() gives, at any depth.
    EXPECT_EQ(spot->spots[0].x, w.x) << "chain " << chain;
    EXPECT_EQ(spot->spots[0].y, w.y) << "chain " << chain;
  }
}

TEST_F(InputTest, TapClicksThePressedNodeAndItsButton) {
  Node* btn = box(eng().scene(), "Ok", {200, 100, 0});
  Node* label = box(btn, "Label", {0, 0, 0}, {50, 20});
  auto* h = btn->add<Handler>(&log, "c");
  int clicks = 0;
  btn->add<Button>()->on_click = [&] { ++clicks; };
  // 120 frames at 60 a second put the clock at 2.0, the click time expected below.
  static_cast<VirtualClock&>(eng().clock()).advance_frames(120);
  eng().tap(btn);  // the label covers the centre: the event bubbles up to the button's node
  // Label has no handler and leaves no entry. Ok's Handler accepts the click, yet the Button on
  // the same node runs as well.
  EXPECT_EQ(log, (Log{"Ok:enter", "Ok:down", "Ok:click"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_DOUBLE_EQ(h->last_click, 2.0) << "the click time is clock time";
  (void)label;

  btn->get<Button>()->interactable = false;
  eng().tap(btn);
  EXPECT_EQ(clicks, 1) << "a button that is not interactable does not run";
}

TEST_F(InputTest, EventsBubbleToTheFirstHandler) {
  Node* outer = box(eng().scene(), "Outer", {0, 0, 0}, {300, 300});
  Node* mid = outer->create_child("Mid");
  Node* inner = box(mid, "Inner", {0, 0, 0});
  outer->add<Handler>(&log, "dc");
  mid->add<Handler>(&log, "e");
  inner->add<Handler>(&log, "");
  eng().tap(inner);
  // Each kind climbs from Inner until someone accepts it. Mid takes the enter, so Outer never sees
  // it, while the press and the click pass Mid and are taken by Outer.
  EXPECT_EQ(log, (Log{"Inner:enter", "Mid:enter", "Inner:down", "Mid:down", "Outer:down", "Inner:click",
                      "Mid:click", "Outer:click"}));
}

// A handler that also acts, once, on the first event of one kind.
struct Meddler : Handler {
  Meddler(Log* l, std::string kinds, char acts_on, std::function<void()> act)
      : Handler(l, std::move(kinds)), acts_on(acts_on), act(std::move(act)) {}
  char acts_on;
  std::function<void()> act;
  bool OnPointerDown(const PointerEvent& e) override { return meddle('d', Handler::OnPointerDown(e)); }
  bool OnBeginDrag(const PointerEvent& e) override { return meddle('b', Handler::OnBeginDrag(e)); }
  // The handler's answer is already worked out and logged when this runs, so the action cannot
  // change it. The action is moved out of the member before the call, which limits it to one run.
  bool meddle(char k, bool handled) {
    if (k == acts_on && act) std::exchange(act, nullptr)();
    return handled;
  }
};

TEST_F(InputTest, AHandlerThatSwitchesOffItsParentKeepsTheEventFromIt) {
  Node* outer = box(eng().scene(), "Outer", {0, 0, 0}, {300, 300});
  Node* mid = outer->create_child("Mid");
  Node* inner = box(mid, "Inner", {0, 0, 0});
  outer->add<Handler>(&log, "d");
  mid->add<Handler>(&log, "");
  // Declines the press, switching the middle node off first: the press
  // passes over it (and Inner with it) to the node above, still on.
  inner->add<Meddler>(&log, "", 'd', [&] { mid->set_active(false); });
  eng().press(inner);
  // Nobody accepts the enter, so it climbs through all three. Mid hears that but not the press,
  // although it was on the path when the press began.
  EXPECT_EQ(log, (Log{"Inner:enter", "Mid:enter", "Outer:enter", "Inner:down", "Outer:down"}));
}

TEST_F(InputTest, ADragTakerThatDiesTakingItGetsNoDrag) {
  Node* card = box(eng().scene(), "Card", {0, -250, 0});
  // Accepts the begin, the drag and the end, so only its own destruction can keep the last two
  // away.
  card->add<Meddler>(&log, "bgn", 'b', [&] { card->destroy(); });
  eng().drag(card);
  // Lets the frame end, so that a late event to the removed node would show up in the log.
  eng().step_frame();
  EXPECT_EQ(log, (Log{"Card:enter", "Card:down", "Card:begin"}));
}

TEST_F(InputTest, ReleasingElsewhereIsNoClick) {
  Node* a = box(eng().scene(), "A", {-200, 0, 0});
  Node* b = box(eng().scene(), "B", {200, 0, 0});
  int clicks = 0;
  a->add<Button>()->on_click = [&] { ++clicks; };
  b->add<Button>()->on_click = [&] { ++clicks; };
  eng().press(a);
  eng().release(b);
  // A click needs the press and the release on the same node, so neither A nor B runs.
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, SlidingOntoCardsEntersEachInTurn) {
  Node* hand = eng().scene()->create_child("Hand");
  Node* c1 = box(hand, "C1", {0, 0, 0}, {50, 100});
  Node* c2 = box(hand, "C2", {50, 0, 0}, {50, 100});
  Node* c3 = box(hand, "C3", {100, 0, 0}, {50, 100});
  // Accepts the begin and the end but not the drag itself. Accepting the begin is enough to
  // receive each later move.
  for (Node* c : {c1, c2, c3}) c->add<Handler>(&log, "ebn");
  eng().press(c1);
  eng().enter(c2);
  // No new enter, but it still counts as a move of the drag. That is why C1 logs three drags, one
  // for each of the three calls.
  eng().enter(c2);  // still over it: no second enter
  eng().enter(c3);
  eng().release(c3);
  // The slide went beyond the drag threshold: the drag began on C1 and ends there.
  // Every move of the drag reaches C1 (the one that accepted the begin), even over C2 and C3.
  EXPECT_EQ(log, (Log{"C1:enter", "C1:down", "C2:enter", "C1:begin", "C1:drag", "C1:drag", "C3:enter",
                      "C1:drag", "C1:end"}));
}

TEST_F(InputTest, EnterWithoutAPressStillEnters) {
  Node* n = box(eng().scene(), "N", {0, 0, 0});
  n->add<Handler>(&log, "e");
  // The point lies over N, so only the missing press keeps the move from entering it. The enter()
  // helper below works without one.
  eng().pointer_move({0, 0});  // a mouse moving with no button down: nothing
  EXPECT_TRUE(log.empty());
  eng().enter(n);
  EXPECT_EQ(log, Log{"N:enter"});
}

TEST_F(InputTest, SmallMovesStayAPress) {
  Node* n = box(eng().scene(), "N", {0, 0, 0});
  n->add<Handler>(&log, "cbn");
  eng().pointer_down({0, 0});
  // The distance is the square root of 72, about 8.5. The handler would accept a drag, so only the
  // threshold keeps one from beginning.
  eng().pointer_move({6, 6});  // under 10 units from the press point
  eng().pointer_up({6, 6});
  EXPECT_EQ(log, (Log{"N:enter", "N:down", "N:click"}));
}

TEST_F(InputTest, ADragEndsOnTheNodeItBeganOnWhereverItEnds) {
  Node* card = box(eng().scene(), "Card", {0, -250, 0});
  Node* other = box(eng().scene(), "Other", {0, 0, 0}, {1280, 100});
  card->add<Handler>(&log, "bgn");
  other->add<Handler>(&log, "e");
  eng().drag(card);
  // A flick: one move, whose pointer enters Other before the card's drag begins.
  EXPECT_EQ(log, (Log{"Card:enter", "Card:down", "Other:enter", "Card:begin", "Card:drag", "Card:end"}));
  log.clear();
  eng().pointer_down({0, -250});
  // Leaves the card, whose half width is 50, and stays below Other, which spans y from -50 to 50.
  // The pointer is over nothing from here on.
  eng().pointer_move({300, -250});
  eng().pointer_up({600, 300});  // far away, over nothing
  EXPECT_EQ(log.back(), "Card:end");
  // A release that ends an accepted drag is not a click as well.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Card:click"), 0);
}

TEST_F(InputTest, AMoveNothingTakesAsADragStillClicks) {
  Node* wide = box(eng().scene(), "Wide", {0, 0, 0}, {400, 100});
  int clicks = 0;
  wide->add<Button>()->on_click = [&] { ++clicks; };
  wide->add<Handler>(&log, "");  // declines the drag
  eng().pointer_down({-100, 0});
  // 200 units is far past the threshold, but the pointer is still over Wide, which reaches 200
  // each way.
  eng().pointer_move({100, 0});
  eng().pointer_up({100, 0});
  EXPECT_EQ(clicks, 1);
  // The declined begin is offered once and brings no drag and no end. The press stays a press, and
  // its release on the same node clicks.
  EXPECT_EQ(log, (Log{"Wide:enter", "Wide:down", "Wide:begin", "Wide:click"}));
}

TEST_F(InputTest, ADragWhoseHandlerIsDestroyedEndsQuietly) {
  Node* card = box(eng().scene(), "Card", {0, 0, 0});
  card->add<Handler>(&log, "bgn");
  eng().pointer_down({0, 0});
  eng().pointer_move({0, 100});
  // Destroyed in the middle of a drag it had accepted. The move and the release that follow must
  // find no target and must not pick another one.
  card->destroy();
  eng().pointer_move({0, 200});
  eng().pointer_up({0, 200});
  eng().step_frame();
  EXPECT_EQ(log, (Log{"Card:enter", "Card:down", "Card:begin", "Card:drag"}));
}

TEST_F(InputTest, ASecondPointerIsIgnoredWhileOneIsDown) {
  Node* n = box(eng().scene(), "N", {0, 0, 0});
  n->add<Handler>(&log, "c");
  eng().pointer_down({0, 0}, 0);
  eng().pointer_down({0, 0}, 1);
  // Pointer 1 presses and releases on the same node without leaving a trace, and pointer 0's press
  // survives to become the one click.
  eng().pointer_up({0, 0}, 1);
  eng().pointer_up({0, 0}, 0);
  EXPECT_EQ(log, (Log{"N:enter", "N:down", "N:click"}));
}

TEST_F(InputTest, BackKeyGoesTopmostFirstUntilHandled) {
  Node* s = eng().scene();
  Node* screen = s->create_child("Screen");
  Node* popup = s->create_child("Popup");
  Node* inner = popup->create_child("Inner");
  screen->add<Handler>(&log, "k");
  popup->add<Handler>(&log, "k");
  inner->add<Handler>(&log, "");
  eng().back_key();
  // Popup is the later sibling and so on top, and its child is asked before it. Inner declines,
  // Popup accepts, and Screen is never asked.
  EXPECT_EQ(log, (Log{"Inner:back", "Popup:back"}));
  log.clear();
  // Takes Inner out as well, since an inactive node silences its whole subtree.
  popup->set_active(false);
  eng().back_key();
  EXPECT_EQ(log, Log{"Screen:back"});
}

TEST_F(InputTest, AClickThatDestroysItsOwnNodeIsSafe) {
  Node* n = box(eng().scene(), "N", {0, 0, 0});
  int clicks = 0;
  n->add<Button>()->on_click = [&] {
    ++clicks;
    // Destroys the node whose Button holds the handler that is running. The node stays in the tree
    // until the frame ends, so the scene is empty only after step_frame().
    n->destroy();
  };
  eng().tap(n);
  eng().step_frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(eng().scene()->child_count(), 0u);
}

}  // namespace
}  // namespace eng
