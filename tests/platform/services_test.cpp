// Services: every slot filled, the main-loop queue (any thread posts, the
// main thread runs, a post from a callback waits a frame), and the fakes'
// knobs and records, whose answers always wait for the main loop.
#include <gtest/gtest.h>

#include <thread>

#include "headless/fakes.h"
#include "platform/services.h"

namespace {

using eng::Services;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { Services::run_posted(); }
  void TearDown() override {
    Services::run_posted();
    Services::install({});
  }
};

TEST_F(ServicesTest, EmptySlotsGetServicesThatSayNo) {
  Services::install({});
  auto& s = Services::get();
  ASSERT_TRUE(s.ads && s.game && s.analytics && s.share && s.picker && s.toasts && s.vibration && s.network &&
              s.browser && s.packages && s.download && s.device);
  EXPECT_FALSE(s.network->reachable());
  EXPECT_FALSE(s.ads->rewarded_ready());
  EXPECT_FALSE(s.game->available());

  int answers = 0;
  s.game->sign_in([&](bool ok) {
    EXPECT_FALSE(ok);
    ++answers;
  });
  s.ads->show_rewarded([&](bool earned) {
    EXPECT_FALSE(earned);
    ++answers;
  });
  s.download->fetch_picture("http://x", [&](std::shared_ptr<eng::Bitmap> p) {
    EXPECT_FALSE(p);
    ++answers;
  });
  EXPECT_EQ(answers, 0);  // never inside the call
  Services::run_posted();
  EXPECT_EQ(answers, 3);

  // A partial set keeps what it was given.
  auto net = std::make_shared<eng::FakeNetwork>();
  eng::ServiceSet set;
  set.network = net;
  Services::install(set);
  EXPECT_EQ(Services::get().network, net);
  EXPECT_TRUE(Services::get().toasts);
}

TEST_F(ServicesTest, PostedCallsRunInOrderOnTheMainLoop) {
  std::vector<int> ran;
  const auto main_id = std::this_thread::get_id();
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i)
        Services::post([&, t, i] {
          EXPECT_EQ(std::this_thread::get_id(), main_id);
          ran.push_back(t * 1000 + i);
        });
    });
  for (auto& p : posters) p.join();
  EXPECT_TRUE(ran.empty());
  Services::run_posted();
  ASSERT_EQ(ran.size(), 400u);
  for (int t = 0; t < 4; ++t) {  // each thread's calls keep their order
    std::vector<int> mine;
    for (int v : ran)
      if (v / 1000 == t) mine.push_back(v % 1000);
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
  }
}

TEST_F(ServicesTest, APostFromACallbackRunsNextFrame) {
  int first = 0, second = 0;
  Services::post([&] {
    ++first;
    Services::post([&] { ++second; });
  });
  Services::run_posted();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  Services::run_posted();
  EXPECT_EQ(second, 1);
  Services::run_posted();
  EXPECT_EQ(first + second, 2);
}

TEST_F(ServicesTest, FakesAnswerFromTheirKnobsOnTheNextFrame) {
  eng::FakeServices f = eng::install_fakes();
  auto& s = Services::get();
  EXPECT_EQ(s.ads, f.ads);
  EXPECT_EQ(s.device, f.device);

  // Adverts: a load fills at the next frame; a shown video closes with the knob's outcome.
  s.ads->load_rewarded("unit");
  EXPECT_FALSE(s.ads->rewarded_ready());
  Services::run_posted();
  ASSERT_TRUE(s.ads->rewarded_ready());
  std::vector<bool> closes;
  f.ads->rewarded_earns = false;
  s.ads->show_rewarded([&](bool earned) { closes.push_back(earned); });
  EXPECT_FALSE(s.ads->rewarded_ready());                                 // used up until loaded again
  s.ads->show_rewarded([&](bool earned) { closes.push_back(earned); });  // nothing to show
  Services::run_posted();
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_EQ(f.ads->rewarded_shown, 1);

  f.ads->set_interstitial_ready(false);
  s.ads->load_interstitial("i");
  Services::run_posted();
  EXPECT_FALSE(s.ads->interstitial_ready());
  f.ads->set_interstitial_ready(true);
  int closed = 0;
  s.ads->show_interstitial([&] { ++closed; });
  Services::run_posted();
  EXPECT_EQ(closed, 1);

  // Game service: the sign-in outcome, and the cloud save only when signed in.
  f.game->sign_in_ok = false;
  std::vector<bool> signs;
  s.game->sign_in([&](bool ok) { signs.push_back(ok); });
  EXPECT_TRUE(signs.empty());
  Services::run_posted();
  f.game->sign_in_ok = true;
  s.game->sign_in([&](bool ok) { signs.push_back(ok); });
  Services::run_posted();
  EXPECT_EQ(signs, (std::vector<bool>{false, true}));
  EXPECT_TRUE(s.game->signed_in());
  std::string loaded;
  s.game->load_game("QuillanePelmoras",
                    [&](bool ok, std::string d) { loaded = ok ? "[" + d + "]" : "failed"; });
  Services::run_posted();
  EXPECT_EQ(loaded, "[]");  // a first open finds an empty save
  s.game->save_game("QuillanePelmoras", "data", nullptr);
  s.game->load_game("QuillanePelmoras", [&](bool ok, std::string d) { loaded = ok ? d : "failed"; });
  Services::run_posted();
  EXPECT_EQ(loaded, "data");
  f.game->cloud_ok = false;
  s.game->load_game("QuillanePelmoras", [&](bool ok, std::string d) { loaded = ok ? d : "failed"; });
  Services::run_posted();
  EXPECT_EQ(loaded, "failed");

  // The rest: picker, download, network, toasts, vibration, device id.
  f.picker->result = "/tmp/pic.png";
  std::string picked = "none";
  s.picker->pick(true, 512, [&](std::string p) { picked = p; });
  auto pic = std::make_shared<eng::Bitmap>();
  f.download->result = pic;
  std::shared_ptr<eng::Bitmap> got;
  s.download->fetch_picture("http://x/a.png", [&](std::shared_ptr<eng::Bitmap> p) { got = p; });
  EXPECT_EQ(picked, "none");
  Services::run_posted();
  EXPECT_EQ(picked, "/tmp/pic.png");
  EXPECT_EQ(got, pic);
  EXPECT_TRUE(f.picker->requests.at(0).camera);

  f.network->on = false;
  EXPECT_FALSE(s.network->reachable());
  s.toasts->show("Hello", 1);
  EXPECT_EQ(f.toasts->shown, (std::vector<std::pair<std::string, int>>{{"Hello", 1}}));
  s.vibration->vibrate();
  s.vibration->vibrate();
  EXPECT_EQ(f.vibration->count, 2);
  f.device->id = "abc";
  EXPECT_EQ(s.device->unique_identifier(), "abc");
}

TEST_F(ServicesTest, AnAnswerPendingWhenTheFakesAreReplacedIsHarmless) {
  eng::FakeServices f = eng::install_fakes();
  bool answered = false;
  Services::get().game->sign_in([&](bool) { answered = true; });
  Services::get().ads->load_banner("b", eng::BannerPosition::TopRight, false);
  f = eng::install_fakes();  // the old fakes' last owners are the posted answers
  Services::run_posted();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(f.ads->banner_showing());
}

}  // namespace
