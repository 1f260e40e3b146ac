// The loading overlay: hidden until asked, in front of its siblings when shown,
// taking every tap, gone by itself 15 s after the last time it was shown.
#include <gtest/gtest.h>

#include <memory>

#include "lobby/Preloader.h"
#include "platform/clock.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace {

using eng::Node;

class PreloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    scene = eng::Engine::get().scene();
    Node* b = scene->create_child("Button");
    b->size = {200, 100};
    b->raycast = true;
    b->add<eng::Button>()->on_click = [this] { ++clicks; };
    overlay = BuildPreloader(scene);
    scene->create_child("Later");  // built after it, drawn over it until it is shown
    button = b;
  }
  void TearDown() override { eng::Engine::reset(std::make_unique<eng::VirtualClock>()); }
  void Seconds(double s) {
    for (int f = 0; f < s * 60; ++f) eng::Engine::get().step_frame();
  }
  bool Shown() const { return overlay->local_scale.x == 1 && overlay->child(0)->active_self(); }

  Node* scene = nullptr;
  Node* overlay = nullptr;
  Node* button = nullptr;
  int clicks = 0;
};

TEST_F(PreloaderTest, ShowsInFrontBlocksTapsAndHidesAfterFifteenSecondsFromTheLastShow) {
  ASSERT_EQ(Preloader::Inst, overlay->get<Preloader>());
  EXPECT_FALSE(Shown());
  eng::Engine::get().tap(button);
  EXPECT_EQ(clicks, 1) << "hidden, it takes no tap";

  Preloader::Inst->PreloaderOnOff(true);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(scene->child(scene->child_count() - 1), overlay);
  eng::Engine::get().tap(button);
  EXPECT_EQ(clicks, 1) << "shown, nothing beneath is tapped";

  Seconds(10);
  Preloader::Inst->PreloaderOnOff(true);  // shown again: the first switch-off is cancelled
  Seconds(10);
  EXPECT_TRUE(Shown());
  Seconds(5.5);
  EXPECT_FALSE(Shown());
  eng::Engine::get().tap(button);
  EXPECT_EQ(clicks, 2);

  Preloader::Inst->PreloaderOnOff(true);
  Preloader::Inst->PreloaderOnOff(false);
  EXPECT_FALSE(Shown());
}

TEST_F(PreloaderTest, LoadingAnotherSceneRemovesIt) {
  eng::Engine::get().register_scene("Next", [](Node* root) { root->create_child("Lobby"); });
  Preloader::Inst->PreloaderOnOff(true);
  eng::Engine::get().load_scene_now("Next");
  Seconds(0.1);
  EXPECT_EQ(Preloader::Inst, nullptr);
  Seconds(16);  // its switch-off died with it
  EXPECT_EQ(Preloader::Inst, nullptr);
}

}  // namespace
