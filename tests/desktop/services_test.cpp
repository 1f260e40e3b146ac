// Font discovery, sound without a device, the synthesised clips, toasts'
// timing and the window settings file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/desktop.h"
#include "desktop/fonts.h"
#include "desktop/sound.h"
#include "platform/files.h"

namespace {

using namespace eng::desktop;

TEST(Fonts, FindsDejaVuWithTheSuitGlyphsThroughFontconfig) {
  // The fallback path names a folder that should not exist, so the exists check below can only
  // pass on a file that fontconfig itself returned.
  FontChoice c = FindFont("DejaVu Sans", false, "/nowhere/fallback.ttf");
  EXPECT_TRUE(c.from_fontconfig);
  EXPECT_NE(c.file.find("DejaVuSans"), std::string::npos) << c.file;
  EXPECT_TRUE(std::filesystem::exists(c.file));
  FontChoice bold = FindFont("DejaVu Sans", true, "/nowhere/fallback.ttf");
  EXPECT_NE(bold.file.find("Bold"), std::string::npos) << bold.file;
}

TEST(Fonts, AnUnknownFamilyFallsBackToTheGivenPathWithALogLine) {
  // The result is dropped on purpose: it empties the log capture, so the search below sees only
  // lines written by this lookup.
  eng::log::take_captured();
  FontChoice c = FindFont("Quillane No Such Family", false, kFallbackRegular);
  EXPECT_FALSE(c.from_fontconfig);
  EXPECT_EQ(c.file, kFallbackRegular);
  bool logged = false;
  for (auto& l : eng::log::take_captured()) logged = logged || l.find("Quillane No Such Family") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(Fonts, DebiansFilesAreTakenOnlyForTheFaceAsked) {
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  // The file and the weight must match together: the regular file passes for regular and is
  // refused for bold. A sibling face in Debian's own folder is refused, and so is the right file
  // name in another folder.
  const struct {
    std::string file;
    bool bold, ok;
  } cases[] = {
      {kFallbackRegular, false, true}, {kFallbackBold, true, true},  {kFallbackRegular, true, false},
      {kFallbackBold, false, false},   {mono, false, false},          {"/nowhere/DejaVuSans.ttf", false, false},
      {"/etc/hostname", false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsGameFontFile(c.file, c.bold), c.ok) << c.file << " bold " << c.bold;
}

TEST(Fonts, TheGameFontIsTheFileFontconfigWouldChoose) {
  for (bool bold : {false, true}) {
    FontChoice fc = FindFont("DejaVu Sans", bold, "/nowhere/fallback.ttf");
    // This has to stop the test on a fallback, because canonical() throws for a path that does not
    // exist.
    ASSERT_TRUE(fc.from_fontconfig);
    // Both paths are resolved first, so a symlink and its target count as the same font file.
    EXPECT_EQ(std::filesystem::canonical(GameFont(bold).file), std::filesystem::canonical(fc.file)) << bold;
  }
}

TEST(Fonts, CacheOpensTheGameFontAtManySizes) {
  FontCache& fonts = SharedFonts();
  ASSERT_TRUE(fonts.ok());
  // 12 and 24 come twice, so 18 requests cover 14 different size and weight pairs, and a repeated
  // request must succeed like a first one.
  for (int px : {12, 24, 13, 40, 12, 90, 24, 7, 31})
    for (bool bold : {false, true}) EXPECT_NE(fonts.get(px, bold), nullptr) << px;
}

TEST(Sound, WithoutAUsableAudioDeviceTheGameRunsMuted) {
  // SDL reads this variable when audio is initialised, so it must be set before open(). The
  // setting outlives the test, which is why the next sound test sets its own driver.
  setenv("SDL_AUDIODRIVER", "quillane-no-such-driver", 1);
  eng::log::take_captured();
  Sound s;
  EXPECT_FALSE(s.open());
  EXPECT_TRUE(s.muted());
  s.play("sfx1");  // nothing happens, nothing breaks
  s.update(true);
  EXPECT_EQ(s.played(), 0u);
  bool logged = false;
  for (auto& l : eng::log::take_captured()) logged = logged || l.find("muted") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(Sound, PlaysOnTheDummyDeviceAndStopsWhenSoundIsTurnedOff) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Sound s;
  ASSERT_TRUE(s.open()) << SDL_GetError();
  for (const auto& clip : ClipNames()) s.play(clip);
  EXPECT_EQ(s.played(), ClipNames().size());
  s.play("noSuchClip");
  // An unknown clip name leaves the counter alone, so played() counts accepted clips and not
  // calls.
  EXPECT_EQ(s.played(), ClipNames().size());
  s.update(false);  // the player turned sound off
  s.play("sfx0");
  EXPECT_EQ(s.played(), ClipNames().size());
  // Turning sound back on needs no second open(): the next clip counts again, while the one asked
  // for during silence is not made up later.
  s.update(true);
  s.play("sfx0");
  EXPECT_EQ(s.played(), ClipNames().size() + 1);
  s.close();
}

TEST(Sound, EveryClipIsShortAudibleAndUnclipped) {
  for (const auto& clip : ClipNames()) {
    auto pcm = SynthesiseClip(clip);
    ASSERT_FALSE(pcm.empty()) << clip;
    // Two samples make one frame, at 44100 frames a second: 88200 samples give 44100 and fail,
    // 88198 give 44099 and pass.
    EXPECT_LT(pcm.size() / 2, 44100u) << clip << " lasts a second or more";
    int peak = 0;
    // Taken as an int, -32768 becomes 32768, so a sample at the very bottom of the range fails the
    // upper bound below.
    for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 8000) << clip;
    EXPECT_LE(peak, 32000) << clip;
  }
  EXPECT_TRUE(SynthesiseClip("nothing").empty());
}

TEST(Toasts, ShowOneAfterAnotherAndFade) {
  DesktopToasts t;
  t.show_at("first", 2, 10.0);
  // Asked for while the first toast is up, this one waits: the first runs from 10.0 to 13.5, then
  // this one gets its full 2 s, to 15.5, counted from when it appears.
  t.show_at("second", 1, 10.5);
  t.show_at("", 2, 10.5);  // nothing to say: no toast
  EXPECT_EQ(t.current(9.9), nullptr) << "not before it was asked for";
  float a = 0;
  ASSERT_NE(t.current(10.0, &a), nullptr);
  EXPECT_EQ(*t.current(10.0), "first");
  // Opacity starts at 0, has passed 0.2 after a tenth of a second and is full by 1.5 s.
  EXPECT_FLOAT_EQ(a, 0);
  t.current(10.1, &a);
  EXPECT_GT(a, 0.2f);
  t.current(11.5, &a);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_EQ(*t.current(13.4), "first");  // 3.5 s for duration 2
  EXPECT_EQ(*t.current(13.6), "second");
  EXPECT_TRUE(t.busy(15.4));
  EXPECT_EQ(t.current(15.6), nullptr);  // 2 s for duration 1
  EXPECT_FALSE(t.busy(15.6));
}

TEST(WindowSettings, RoundTripAndBadFilesGiveTheDefaults) {
  const std::string dir = std::filesystem::temp_directory_path() / "quillane-window-test";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/window.json";
  ASSERT_TRUE(SaveWindowSettings(file, {1600, 900, true}));
  WindowSettings s = LoadWindowSettings(file);
  EXPECT_EQ(s.width, 1600);
  EXPECT_EQ(s.height, 900);
  EXPECT_TRUE(s.fullscreen);
  // Each field is judged alone, and a bad one takes its default without spoiling the rest: width
  // 1024 is kept although the height beside it, a string, falls back to 720. Numbers out of range
  // and a 1 in place of true are refused too.
  struct Case {
    const char* text;
    int width, height;
    bool fullscreen;
  } cases[] = {
      {"not json", 1280, 720, false},
      {"[1,2]", 1280, 720, false},
      {R"({"width": 10, "height": 99999, "fullscreen": 1})", 1280, 720, false},
      {R"({"width": 1024, "height": "600"})", 1024, 720, false},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(eng::write_file_atomic(file, c.text));
    WindowSettings w = LoadWindowSettings(file);
    EXPECT_EQ(w.width, c.width) << c.text;
    EXPECT_EQ(w.height, c.height) << c.text;
    EXPECT_EQ(w.fullscreen, c.fullscreen) << c.text;
  }
  WindowSettings missing = LoadWindowSettings(dir + "/none.json");
  EXPECT_EQ(missing.width, 1280);
  std::filesystem::remove_all(dir);
}

// A saved size the display cannot show (16384x16384 asked for a gigabyte of
// pixels) opens at the display's usable area, never below the minimum.
TEST(WindowSettings, SizeFitsTheDisplaysUsableArea) {
  // Width and height are limited separately, so the shape may change: 1280x720 on a 1024x600 area
  // becomes 1024x600. The minimum is applied last and wins over the display, so 320x200 still
  // gives 480x270.
  struct Case {
    WindowSettings saved;
    int usable_w, usable_h;
    int width, height;
  } cases[] = {
      {{16384, 16384, false}, 1920, 1050, 1920, 1050},
      {{1280, 720, false}, 1920, 1050, 1280, 720},
      {{1280, 720, true}, 1024, 600, 1024, 600},
      {{1280, 720, false}, 320, 200, 480, 270},  // a tiny display: the window's minimum
      {{1600, 900, false}, 0, 0, 1600, 900},     // no area known: as saved
  };
  for (const Case& c : cases) {
    const WindowSettings w = FitToDisplay(c.saved, c.usable_w, c.usable_h);
    EXPECT_EQ(w.width, c.width) << c.usable_w;
    EXPECT_EQ(w.height, c.height) << c.usable_h;
    EXPECT_EQ(w.fullscreen, c.saved.fullscreen);
  }
}

}  // namespace
