// Components with behaviour of their own: coloured text runs, sliders, text
// inputs, buttons, sound players, emitters, and the picture registry.
#include "platform/components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {
namespace {

TEST(Text, ColourRuns) {
  Text t;
  t.color = Color::white();
  t.text = "Bid <color=blue>4</color> of <color=#FF000080>13</color>!";
  const auto runs = t.runs();
  // The text between the tags forms runs too: "Bid ", "4", " of ", "13" and "!".
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "Bid ");
  EXPECT_EQ(runs[0].color, Color::white());
  EXPECT_EQ(runs[1].text, "4");
  EXPECT_EQ(runs[1].color, Color::rgba8(0, 0, 255));
  // The fourth pair of hex digits is the alpha: 0x80 is 128.
  EXPECT_EQ(runs[3].color, Color::rgba8(255, 0, 0, 128));
  EXPECT_EQ(runs[4].text, "!");
  EXPECT_EQ(t.plain(), "Bid 4 of 13!");
}

TEST(Text, NamesNestingAndLiteralMarkup) {
  struct Case {
    const char* text;
    const char* plain;
    size_t runs;
  };
  // In the first row "c" returns to red when the inner tag closes, and "d" to the base colour,
  // which gives four runs. A tag with an unknown name, a wrong digit count or no closing bracket
  // stays in the text as typed, and so does a closing tag with nothing open. A colour left open is
  // still taken as markup.
  const Case cases[] = {
      {"<color=red>a<color=green>b</color>c</color>d", "abcd", 4},
      {"<color=grey>x</color><color=gray>y</color>", "xy", 1},  // same colour: one run
      {"<b>bold</b>", "<b>bold</b>", 1},
      {"<color=nope>x</color>", "<color=nope>x</color>", 1},
      {"<color=#12345>x</color>", "<color=#12345>x</color>", 1},
      {"a</color>b", "a</color>b", 1},
      {"<color=red>open", "open", 1},
      {"<color=red", "<color=red", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    Text t;
    t.text = c.text;
    EXPECT_EQ(t.plain(), c.plain) << c.text;
    EXPECT_EQ(t.runs().size(), c.runs) << c.text;
  }
  Text t;
  // The last two rows check that a name may stand in quotes and that hex digits may be lower case.
  for (auto [name, color] :
       std::vector<std::pair<std::string, Color>>{{"black", Color::rgba8(0, 0, 0)},
                                                  {"yellow", Color::rgba8(255, 255, 0)},
                                                  {"orange", Color::rgba8(255, 165, 0)},
                                                  {"cyan", Color::rgba8(0, 255, 255)},
                                                  {"magenta", Color::rgba8(255, 0, 255)},
                                                  {"white", Color::rgba8(255, 255, 255)},
                                                  {"\"red\"", Color::rgba8(255, 0, 0)},
                                                  {"#00ff00", Color::rgba8(0, 255, 0)}}) {
    t.text = "<color=" + name + ">x</color>";
    ASSERT_EQ(t.runs().size(), 1u) << name;
    EXPECT_EQ(t.runs()[0].color, color) << name;
  }
}

TEST(Slider, ClampsRoundsAndFiresOnChange) {
  Slider s;
  s.min = 0;
  s.max = 10;
  s.whole_numbers = true;
  std::vector<float> seen;
  s.on_value_changed = [&](float v) { seen.push_back(v); };
  s.set_value(3.6f);
  s.set_value(4.2f);  // rounds to 4 again: no event
  s.set_value(50);
  s.set_value(-1);
  // 3.6 becomes 4, 50 is held at 10 and -1 at 0. A change is judged after rounding and clamping,
  // so 4.2 raises no event.
  EXPECT_EQ(seen, (std::vector<float>{4, 10, 0}));
  EXPECT_EQ(s.value(), 0);
}

TEST(TextInput, LimitCountsCharactersAndChangesFire) {
  TextInput in;
  in.character_limit = 4;
  std::vector<std::string> seen;
  in.on_value_changed = [&](const std::string& s) { seen.push_back(s); };
  in.set_text("Zoë Smith");
  // Four characters but five bytes, since "ë" takes two in UTF-8. A limit counted in bytes would
  // lose the space.
  EXPECT_EQ(in.text(), "Zoë ");
  in.set_text("Zoë ");
  in.set_text("");
  // Three calls but two events: setting the text it already holds is no change.
  EXPECT_EQ(seen, (std::vector<std::string>{"Zoë ", ""}));
}

TEST(Button, RunsOnlyWhenInteractable) {
  Button b;
  // The result says whether a handler ran, so a button without one returns false even though it is
  // interactable.
  EXPECT_FALSE(b.click()) << "no handler";
  int n = 0;
  b.on_click = [&] { ++n; };
  EXPECT_TRUE(b.click());
  b.interactable = false;
  EXPECT_FALSE(b.click());
  EXPECT_EQ(n, 1);
}

TEST(SoundPlayer, RecordsAlwaysAndForwardsUnlessMuted) {
  std::vector<std::string> heard;
  // The sink is shared by all players and captures a local by reference, so it has to be removed
  // before this test returns.
  set_sound_sink([&](const std::string& c) { heard.push_back(c); });
  SoundPlayer p;
  p.play("deal");
  p.mute = true;
  p.play("throw");
  set_sound_sink(nullptr);
  // Unmuted again, so that only the missing sink can keep "win" from being heard.
  p.mute = false;
  p.play("win");  // no sink: recorded only
  EXPECT_EQ(p.played, (SoundPlayer::Clips{"deal", "throw", "win"}));
  EXPECT_EQ(heard, std::vector<std::string>{"deal"});
}

// Both records live on objects kept for a whole run (the game's sound player):
// they keep the latest entries, in order, and stay bounded.
TEST(Records, KeepTheLatestEntriesAndStayBounded) {
  SoundPlayer p;
  Animator a;
  // Far more entries than are kept, with 7 extra so that the run does not stop on a round multiple
  // of kRecentRecords.
  const size_t n = 100 * kRecentRecords + 7;
  for (size_t i = 0; i < n; ++i) {
    p.play("c" + std::to_string(i));
    a.set_trigger("t" + std::to_string(i));
    // A record may grow to twice kRecentRecords before old entries go, and after the loop it must
    // still hold at least kRecentRecords. The exact size in between is left open.
    ASSERT_LE(p.played.size(), 2 * kRecentRecords);
    ASSERT_LE(a.triggers.size(), 2 * kRecentRecords);
  }
  ASSERT_GE(p.played.size(), kRecentRecords);
  ASSERT_GE(a.triggers.size(), kRecentRecords);
  // The numbering works for whatever size is left. With m entries kept, entry 0 must be number n -
  // m and the last one n - 1, so a gap or a wrong order shows up.
  for (size_t k = 0; k < p.played.size(); ++k)
    EXPECT_EQ(p.played[k], "c" + std::to_string(n - p.played.size() + k));
  for (size_t k = 0; k < a.triggers.size(); ++k)
    EXPECT_EQ(a.triggers[k], "t" + std::to_string(n - a.triggers.size() + k));
}

TEST(ParticleEmitter, RecordsEmitsWithTheirTime) {
  Engine::reset(std::make_unique<VirtualClock>());
  ParticleEmitter e;
  // The cast holds because the reset above installed a VirtualClock. 30 frames put the clock at
  // 0.5 seconds, the time expected for the last emit.
  static_cast<VirtualClock&>(Engine::get().clock()).advance_frames(30);
  e.emit(5);
  e.emit(3);
  e.play();
  // Counts particles, 5 + 3, not calls. play() is counted apart and adds none.
  EXPECT_EQ(e.emitted, 8);
  EXPECT_EQ(e.plays, 1);
  EXPECT_DOUBLE_EQ(e.last_emit_time, 0.5);
}

TEST(Resources, FoldersSortedByNameWithUniqueIds) {
  // The registry is shared by the whole process, so it is emptied before the test and again at the
  // end.
  Resources::clear();
  auto b = Sprite::make("Spade_2", nullptr);
  auto a = Sprite::make("Heart_A", nullptr);
  // Added in reverse order of name, so that the sorted result cannot come from the order of
  // adding.
  Resources::add("Cards/", b);
  Resources::add("Cards/", a);
  Resources::add("Avatar/", Sprite::make("avatar_1", nullptr));
  EXPECT_NE(a->id, b->id);
  auto cards = Resources::load_all("Cards/");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]->name, "Heart_A");
  EXPECT_EQ(Resources::find("Cards/", "Spade_2"), b);
  // The name exists, but in another folder: a lookup stays within the folder it is given.
  EXPECT_EQ(Resources::find("Cards/", "avatar_1"), nullptr);
  auto redrawn = Sprite::make("Spade_2", nullptr);
  // Adding a name the folder already has replaces the picture, so the count stays at two and find
  // returns the new one.
  Resources::add("Cards/", redrawn);
  EXPECT_EQ(Resources::load_all("Cards/").size(), 2u);
  EXPECT_EQ(Resources::find("Cards/", "Spade_2"), redrawn);
  EXPECT_TRUE(Resources::load_all("MagicBox/").empty());
  Resources::clear();
}

}  // namespace
}  // namespace eng
