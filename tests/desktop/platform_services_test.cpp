// The desktop's share sheet (the clipboard and a toast, answered on the main
// loop) and its package query.
#include "desktop/platform_services.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace eng::desktop;

// Keeps each toast with its duration instead of showing it, so a test can count the messages and
// read their text.
struct ToastSpy : eng::Toasts {
  std::vector<std::pair<std::string, int>> shown;
  void show(const std::string& text, int duration) override { shown.emplace_back(text, duration); }
};

class DesktopPlatformServices : public ::testing::Test {
 protected:
  // The clipboard belongs to SDL's video subsystem, so that starts first. The spy goes into the
  // set before InstallPlatformServices gets it, and the share sheet's toast then lands in the spy.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    eng::ServiceSet set;
    set.toasts = toasts;
    InstallPlatformServices(set);
    eng::Services::install(set);
    // Drains whatever is already queued, so that the count of 1 in the share test is the share's
    // answer alone.
    eng::Services::run_posted();
  }
  // The empty set replaces the installed services while SDL video is still up.
  void TearDown() override {
    eng::Services::install({});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::shared_ptr<ToastSpy> toasts = std::make_shared<ToastSpy>();
};

TEST_F(DesktopPlatformServices, ShareCopiesTheInvitationSaysSoAndAnswersSharedOnTheMainLoop) {
  bool answered = false;
  eng::ShareResult result = eng::ShareResult::Unknown;
  std::string target;
  // The callback holds references to this test's locals, so it has to run before the test returns;
  // run_posted below sees to that.
  eng::Services::get().share->share("/tmp/icon.png", "Quillane1.0.0", "Play with me! https://example.org/q",
                                    [&](eng::ShareResult r, std::string t) {
                                      answered = true;
                                      result = r;
                                      target = std::move(t);
                                    });
  char* clip = SDL_GetClipboardText();
  ASSERT_NE(clip, nullptr);
  // Title and text are joined by a newline, and the icon's path is left out.
  EXPECT_STREQ(clip, "Quillane1.0.0\nPlay with me! https://example.org/q");
  // SDL hands out an allocated copy, which the caller frees with SDL_free.
  SDL_free(clip);
  ASSERT_EQ(toasts->shown.size(), 1u);
  EXPECT_EQ(toasts->shown[0].first, "Invitation copied to the clipboard");
  EXPECT_FALSE(answered) << "the answer waits for the main loop";
  EXPECT_EQ(eng::Services::run_posted(), 1u);
  EXPECT_TRUE(answered);
  EXPECT_EQ(result, eng::ShareResult::Shared);
  EXPECT_EQ(target, "clipboard");
}

TEST_F(DesktopPlatformServices, OnlyTheGameServicePackageIsPresent) {
  auto& packages = *eng::Services::get().packages;
  EXPECT_TRUE(packages.has_launch_intent("com.google.android.play.games"));
  EXPECT_FALSE(packages.has_launch_intent("com.example.other"));
  EXPECT_FALSE(packages.has_launch_intent(""));
}

}  // namespace
