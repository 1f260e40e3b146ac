// Delayed calls, repeats and timed steps against the virtual clock.
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {
namespace {

struct Owner : Behaviour {};

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset(std::make_unique<VirtualClock>());
    node = Engine::get().scene()->create_child("Owner");
    owner = node->add<Owner>();
  }
  void advance(double seconds) {
    const auto frames = static_cast<int>(std::llround(seconds / kFrameSeconds));
    for (int i = 0; i < frames; ++i) Engine::get().step_frame();
  }
  Scheduler& sched() { return Engine::get().scheduler(); }
  Node* node = nullptr;
  Owner* owner = nullptr;
  std::vector<std::string> log;
};

Step WaitTwice(std::vector<std::string>* log) {
  log->push_back("begin");
  co_await wait(0.1);
  log->push_back("after 0.1");
  co_await wait(0.5);
  log->push_back("after 0.6");
}

TEST_F(SchedulerTest, StepRunsAtOnceThenWaitsRealTime) {
  sched().start(owner, WaitTwice(&log));
  EXPECT_EQ(log, std::vector<std::string>{"begin"});
  advance(0.05);
  EXPECT_EQ(log.size(), 1u);
  advance(0.05);
  EXPECT_EQ(log.back(), "after 0.1");
  advance(0.45);
  EXPECT_EQ(log.size(), 2u);
  advance(0.1);
  EXPECT_EQ(log.back(), "after 0.6");
  EXPECT_FALSE(sched().has_steps(owner));
}

}  // namespace
}  // namespace eng
