// Card views after a view's life at the table: the next view from the
// template is exactly a new one, and nothing of the old life (references,
// raised state, tweens, timed steps, tap listening) reaches it.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "headless/runner.h"
#include "platform/tween.h"
#include "tests/table/table_fixture.h"

namespace tabletest {
namespace {

// Everything a view holds: what a tree dump shows, and every field of its parts.
nlohmann::ordered_json State(eng::Node* n) {
  nlohmann::ordered_json j = eng::Harness::dump_node(n);
  j["size"] = {n->size.x, n->size.y};
  j["raycast"] = n->raycast;
  j["blocks_pointer"] = n->blocks_pointer;
  j["parts"] = n->components().size();
  auto* img = n->get<eng::ImageView>();
  auto* anim = n->get<eng::Animator>();
  auto* btn = n->get<eng::Button>();
  auto* sound = n->get<eng::SoundPlayer>();
  auto* cell = n->get<CardCell>();
  if (!img || !anim || !btn || !sound || !cell) return j;
  j["fill_vertical"] = img->fill_vertical;
  j["triggers"] = std::vector<std::string>(anim->triggers.begin(), anim->triggers.end());
  j["ints"] = anim->ints.size();
  j["floats"] = anim->floats.size();
  j["on_click"] = static_cast<bool>(btn->on_click);
  j["mute"] = sound->mute;
  j["played"] = std::vector<std::string>(sound->played.begin(), sound->played.end());
  j["cell_parts"] = {cell->card_Img == img, cell->card_Animator == anim, cell->card_Btn == btn,
                     cell->_sound == sound};
  j["clips"] = cell->_clips ? *cell->_clips : std::vector<std::string>{};
  j["card"] = reinterpret_cast<uintptr_t>(cell->_card.get());
  j["cell"] = {cell->cardUpFactor, cell->isAbleToclick, cell->cardinitY, cell->isCardUp, cell->lastTimeClick};
  j["life"] = {cell->enabled,     cell->started,    cell->awoken,
               cell->enable_sent, cell->has_update, cell->has_start};
  j["alive"] = {img->alive(), anim->alive(), btn->alive(), sound->alive(), cell->alive()};
  j["tweening"] = eng::TweenService::IsTweening(n);
  return j;
}

class CardViews : public TableFixture {};

TEST_F(CardViews, TheNextViewAfterAFreedOneIsANewOne) {
  OpenTable(Varient::Quick, 1);
  ASSERT_TRUE(RunUntil([&] { return BidPanelOpen(); }, 20));
  DistributUI* d = DistributUI::Inst;
  eng::Node* hand = d->UserCardParent;
  eng::Node* view = d->CardPrefeb(hand);
  const nlohmann::ordered_json fresh = State(view);

  // A life at the table: a robot's card shown, raised by a tap (a tween),
  // played, sounded, tinted, moved, with a step of its own still waiting.
  CardCell* cell = view->get<CardCell>();
  const CardPtr card = PlayUI::Inst->PlayersData[1]->player_cards[0];
  cell->SetCard(card);
  cell->SetFace();
  GS::Inst->CardTap(card->card_name);
  ASSERT_TRUE(cell->isCardUp);
  cell->card_Animator->set_trigger("U1");
  cell->card_Animator->set_integer("R", 3);
  cell->card_Animator->set_float("speed", -1);
  cell->PlayClip(1);
  cell->_sound->mute = true;
  cell->card_Btn->interactable = false;
  cell->card_Btn->on_click = [] {};
  cell->card_Img->fill_amount = 0.5f;
  cell->card_Img->fill_vertical = true;
  cell->isAbleToclick = false;
  cell->cardinitY = -290;
  cell->lastTimeClick = now();
  view->local_scale = {0.3f, 0.3f, 0.3f};
  view->rotation_z = 10;
  view->opacity = 0.5f;
  view->blocks_pointer = false;
  bool oldStepRan = false;
  eng::scheduler().invoke(cell, 0.5, [&] { oldStepRan = true; });
  eng::Weak<eng::Node> oldView = view;
  eng::Weak<CardCell> oldCell = cell;
  eng::Weak<eng::ImageView> oldImage = cell->card_Img;
  ASSERT_NE(State(view), fresh);

  view->destroy();
  engine().step_frame();
  eng::Node* again = d->CardPrefeb(hand);
  EXPECT_EQ(State(again), fresh);
  EXPECT_FALSE(oldView) << "references to the old life read as gone";
  EXPECT_FALSE(oldCell);
  EXPECT_FALSE(oldImage);

  StepSeconds(1);
  EXPECT_FALSE(oldStepRan);
  EXPECT_EQ(State(again), fresh) << "the old raise's tween is over for good";

  // It listens to taps once, as a new view in the hand does.
  CardCell* againCell = again->get<CardCell>();
  againCell->SetCard(card);
  GS::Inst->CardTap(card->card_name);
  EXPECT_TRUE(againCell->isCardUp);
}

}  // namespace
}  // namespace tabletest
