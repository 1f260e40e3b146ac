// Components that hang on nodes: what a node shows and how it reacts. They
// hold state only; the front end draws them and the engine feeds them input.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/recent.h"
#include "platform/sprite.h"
#include "platform/types.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// The animator's triggers and the sound player's clips are records for
// tests; the game's own sound player lives for the whole run, so both keep
// the latest kRecentRecords entries at least, never twice as many.
inline constexpr size_t kRecentRecords = 64;

// A label. The text may hold <color=NAME>...</color> runs (NAME a colour name
// such as blue or red, or #RRGGBB[AA]).
// The components a screen makes by the hundred have constructors of their own:
// every member has its initialiser, so add<T>() builds them member by member
// instead of first zeroing the whole object (value-initialising a class with
// an implicit constructor does that).
class Text : public Component {
 public:
  Text() {}
  std::string text;
  float font_size = 24;  // canvas units
  Color color = Color::white();
  TextAlign align = TextAlign::Center;
  bool bold = false;
  struct Run {
    std::string text;
    Color color;
  };
  // The text split into coloured runs, markup removed.
  std::vector<Run> runs() const;
  std::string plain() const;
};

class ImageView : public Component {
 public:
  ImageView() {}
  SpritePtr sprite;
  Color tint = Color::white();
  float fill_amount = 1;  // 0..1, fills from the left (horizontal) or bottom up
  bool fill_vertical = false;
};

class Button : public Component {
 public:
  Button() {}
  bool interactable = true;
  std::function<void()> on_click;
  // Runs on_click when interactable; returns whether it ran.
  bool click();
};

class Slider : public Component {
 public:
  float min = 0, max = 1;
  bool whole_numbers = false;
  std::function<void(float)> on_value_changed;
  float value() const { return value_; }
  // Clamps (and rounds with whole_numbers); fires the change event when the value changes.
  void set_value(float v);

 private:
  float value_ = 0;
};

class Scrollbar : public Component {
 public:
  float value = 0;  // 0..1
};

// The node's rectangle clips what its subtree draws (a scrolling list's
// viewport); hit tests are not clipped, the list's rows outside it are
// covered by the screen's own panels.
class RectMask : public Component {
 public:
  RectMask() {}
};

class TextInput : public Component {
 public:
  size_t character_limit = 0;  // 0: none
  std::function<void(const std::string&)> on_value_changed;
  std::function<void(const std::string&)> on_end_edit;
  const std::string& text() const { return text_; }
  // As typing would: fires on_value_changed when the text changes.
  void set_text(std::string t);
  bool focused = false;

 private:
  std::string text_;
};

class ParticleEmitter : public Component {
 public:
  Color color = Color::white();
  int emitted = 0;             // particles asked for since creation
  int plays = 0;               // times play() was called
  double last_emit_time = -1;  // seconds, clock time of the last emit/play
  void emit(int n);
  void play();
};

// Records what the game told it; the front end may turn it into motion.
class Animator : public Component {
 public:
  template <class V>
  using Named = std::map<std::string, V, std::less<>>;
  std::vector<std::string> triggers;  // the latest triggers set, in order
  Named<int> ints;      // e.g. "R"
  Named<float> floats;  // e.g. "speed"
  void set_trigger(const std::string& name) { keep_recent(triggers, name, kRecentRecords); }
  void set_integer(const std::string& name, int v) { ints[name] = v; }
  void set_float(const std::string& name, float v) { floats[name] = v; }
};

// Sound clips are named; the front end synthesises them. Headless it only records.
class SoundPlayer : public Component {
 public:
  using Clips = std::vector<std::string>;
  bool mute = false;
  Clips played;  // the latest clip names, in order
  void play(const std::string& clip);
};

// Hook through which the front end hears sounds; set by the front end.
using SoundSink = std::function<void(const std::string& clip)>;
void set_sound_sink(SoundSink sink);

}  // namespace eng
