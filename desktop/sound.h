// The desktop's sound and small platform services.
//
// Sound: every clip is synthesised at start-up as 16-bit stereo PCM and
// played through SDL2_mixer: "sfx0" button click, "sfx1" your-turn chime,
// "sfx2" chips clink, "cardDeal" card swish, "cardPlay" card snap. SDL2_mixer
// is loaded when the device opens. Without it or a usable audio device the
// game runs muted. The game checks its sound toggle
// before playing; turning it off also stops what is sounding at once.
//
// Toasts: Android-like messages drawn over everything, a rounded dark pill
// near the bottom that fades in and out, one after another (duration value
// 2: about 3.5 s, 1 or 0: about 2 s).
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

struct Mix_Chunk;
typedef struct _SDL_GameController SDL_GameController;

namespace eng::desktop {

class Renderer;
struct Mixer;

// One synthesised clip: interleaved stereo samples at 44.1 kHz.
std::vector<int16_t> SynthesiseClip(const std::string& name);
const std::vector<std::string>& ClipNames();

class Sound {
 public:
  Sound() = default;
  ~Sound();
  // Opens the audio device (SDL audio must be startable); false: muted.
  bool open();
  bool muted() const { return !open_; }
  void play(const std::string& clip);
  // Once a frame: stops everything when the game's sound toggle went off.
  void update(bool sound_on);
  void close();
  size_t played() const { return played_; }

 private:
  const Mixer* mix_ = nullptr;  // SDL2_mixer, loaded by open()
  bool open_ = false;
  bool was_on_ = true;
  size_t played_ = 0;
  std::map<std::string, std::vector<int16_t>> pcm_;
  std::map<std::string, Mix_Chunk*> chunks_;
};

class DesktopToasts : public Toasts {
 public:
  // Shows from the engine clock's now, or when the toast before it ends.
  void show(const std::string& text, int duration) override;
  void show_at(const std::string& text, int duration, double now);
  // Seconds a toast stays, fades included.
  static double Seconds(int duration) { return duration >= 2 ? 3.5 : 2.0; }
  // Something is showing or waiting at clock time now (keep drawing frames).
  bool busy(double now);
  void draw(Renderer& r, double now);
  // Canvas height of the pill's centre: above the hand, so a hint about the
  // cards never hides them.
  static constexpr float kCentreY = -170;
  static constexpr float kHeight = 48;  // the pill picture's own height: round ends, no stretch
  // The toast on screen at now and its opacity, for tests.
  const std::string* current(double now, float* alpha = nullptr);

 private:
  struct Item {
    std::string text;
    double seconds;
    double asked = 0;   // clock time it was asked for
    double start = -1;  // clock time it appeared; -1 while queued
  };
  void advance(double now);
  std::deque<Item> queue_;
};

class DesktopVibration : public Vibration {
 public:
  ~DesktopVibration() override;
  void vibrate() override;  // a short rumble of the first game controller, if any

 private:
  SDL_GameController* pad_ = nullptr;
};

}  // namespace eng::desktop
