// The calm window loop's sleep: the next due call, the frame an Update asked
// for, and the tick kept while an Update watches state or art warms up.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/desktop.h"
#include "platform/engine.h"

namespace {

using eng::Engine;
using eng::desktop::CalmState;
using eng::desktop::CalmWait;

TEST(CalmWait, SleepsToWhatIsDueNext) {
  constexpr double kPeriod = 1.0 / 60;
  struct Case {
    const char* name;
    double due;
    uint64_t again;  // the frame asked for; the current one is 100, begun at 10.0
    bool warming;
    double want;
  };
  const Case cases[] = {
      {"nothing due sleeps its longest", INFINITY, Engine::kNoUpdateDue, false, 1.0},
      {"a due call", 10.3, Engine::kNoUpdateDue, false, 0.29},
      {"an Update watching state keeps the tick", INFINITY, Engine::kUpdatesPoll, false, 0.1},
      {"a due call within the tick", 10.05, Engine::kUpdatesPoll, false, 0.04},
      {"art still to warm up keeps the tick", INFINITY, 130, true, 0.1},
      {"the frame asked for", INFINITY, 130, false, 30 * kPeriod - 0.01},
      {"a due call before the frame asked for", 10.2, 130, false, 0.19},
      {"a frame asked for already here", INFINITY, 100, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalmState s;
    s.now = 10.01;  // the frame's work took 10 ms
    s.due = c.due;
    s.again = c.again;
    s.frame = 100;
    s.frame_start = 10.0;
    s.period = kPeriod;
    s.warming = c.warming;
    EXPECT_NEAR(CalmWait(s), c.want, 1e-9);
  }
}

}  // namespace
