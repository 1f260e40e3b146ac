// Synthesised sounds, toasts and vibration; see sound.h.
#include "desktop/sound.h"

#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "desktop/renderer.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace eng::desktop {
namespace {

// Builds short clips from decaying sines and filtered noise, plays them through SDL2_mixer
// functions looked up at run time, and also runs a timed queue of text messages and a controller
// rumble. open() has to succeed before play() does anything: it finds the mixer, opens the device,
// then synthesises each listed clip and wraps its samples in a chunk. update() records the sound
// toggle that play() consults. The message queue has no timer: it moves on when busy(), current()
// or draw() passes in the clock time.
constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

// Layers sounds by adding into one mono buffer of fixed length; whatever runs past its end is cut
// off.
struct Synth {
  std::vector<float> mono;
  // Xorshift state: it must not be zero, or it would stay zero. The fixed seed gives a clip the
  // same noise on every run.
  uint32_t rng = 0x2545F491u;
  explicit Synth(double seconds) : mono(static_cast<size_t>(seconds * kRate), 0.f) {}
  float noise() {
    rng ^= rng << 13, rng ^= rng >> 17, rng ^= rng << 5;
    return (rng & 0xFFFF) / 32767.5f - 1.f;
  }
  // A decaying sine partial starting at t0 seconds.
  void tone(double t0, float freq, float amp, float decay, float attack = 0.002f) {
    for (size_t i = static_cast<size_t>(t0 * kRate); i < mono.size(); ++i) {
      float t = static_cast<float>(i / double(kRate) - t0);
      float env = std::min(1.f, t / attack) * std::exp(-t / decay);
      // The envelope rises from about zero, so the level test waits for the attack to pass;
      // otherwise the loop would stop at once. A decay of 0.012 s ends after about 0.11 s.
      if (env < 1e-4f && t > attack) break;
      mono[i] += amp * env * std::sin(2 * kPi * freq * t);
    }
  }
  // Noise through a one-pole low-pass whose cut-off glides from f0 to f1.
  void swish(double t0, double len, float f0, float f1, float amp) {
    float lp = 0, lp2 = 0;
    size_t a = static_cast<size_t>(t0 * kRate), n = static_cast<size_t>(len * kRate);
    for (size_t k = 0; k < n && a + k < mono.size(); ++k) {
      float u = static_cast<float>(k) / n;
      float fc = f0 + (f1 - f0) * u;
      // Filter step for the current cut-off: 5200 Hz gives about 0.52, 1800 Hz about 0.23, so the
      // noise dulls as the cut-off falls.
      float g = 1 - std::exp(-2 * kPi * fc / kRate);
      lp += g * (noise() - lp);
      lp2 += g * (lp - lp2);
      // Zero at the start and near zero at the end, so the noise does not click; the power moves
      // the peak forward to about 31% of the length.
      float env = std::sin(kPi * std::pow(u, 0.6f));
      mono[a + k] += amp * env * (lp - lp2 * 0.6f);
    }
  }
  std::vector<int16_t> stereo() const {
    float peak = 1e-6f;
    for (float v : mono) peak = std::max(peak, std::fabs(v));
    // Only ever turns down: a peak of 1.9 is halved, while a mix peaking below 0.95 keeps its
    // level.
    const float gain = peak > 0.95f ? 0.95f / peak : 1.f;
    std::vector<int16_t> out(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
      int16_t s = static_cast<int16_t>(std::lround(std::clamp(mono[i] * gain, -1.f, 1.f) * 32000));
      out[2 * i] = out[2 * i + 1] = s;
    }
    return out;
  }
};

}  // namespace

// SDL2_mixer and the codec libraries it pulls in (a few dozen) are loaded
// when the device opens, after the first frame, not at exec.
struct Mixer {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_VolumeChunk) VolumeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
};

namespace {

// Null when the library or one of its functions is missing (SDL_GetError says which).
const Mixer* LoadMixer() {
  // Runs once and remembers the result, null included, so a failed load is not tried again by a
  // later open().
  static const Mixer* loaded = []() -> const Mixer* {
    static Mixer m;
    void* so = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!so) return nullptr;
    bool ok = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(so, name));
      ok = ok && fn;
    };
    get(m.OpenAudioDevice, "Mix_OpenAudioDevice");
    get(m.AllocateChannels, "Mix_AllocateChannels");
    get(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    get(m.VolumeChunk, "Mix_VolumeChunk");
    get(m.PlayChannel, "Mix_PlayChannel");
    get(m.HaltChannel, "Mix_HaltChannel");
    get(m.FreeChunk, "Mix_FreeChunk");
    get(m.CloseAudio, "Mix_CloseAudio");
    return ok ? &m : nullptr;
  }();
  return loaded;
}

}  // namespace

// A name added here needs its own branch in SynthesiseClip, which returns no samples for a name it
// does not know.
const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names{"sfx0", "sfx1", "sfx2", "cardDeal", "cardPlay"};
  return names;
}

std::vector<int16_t> SynthesiseClip(const std::string& name) {
  if (name == "sfx0") {  // a soft, short click
    Synth s(0.06);
    s.tone(0, 1650, 0.35f, 0.012f, 0.0008f);
    s.tone(0, 820, 0.25f, 0.02f, 0.0008f);
    return s.stereo();
  }
  if (name == "sfx1") {  // two bell notes, up a fourth
    Synth s(0.9);
    for (auto [t, f] : {std::pair{0.0, 1318.5f}, std::pair{0.16, 1760.f}}) {
      s.tone(t, f, 0.32f, 0.28f, 0.004f);
      // The higher partials die sooner (0.12 s and 0.06 s against 0.28 s), so the note mellows as
      // it rings.
      s.tone(t, f * 2.01f, 0.10f, 0.12f, 0.004f);
      s.tone(t, f * 3.0f, 0.04f, 0.06f, 0.004f);
    }
    return s.stereo();
  }
  if (name == "sfx2") {  // chips clinking on each other
    Synth s(0.42);
    const double at[] = {0.0, 0.055, 0.12, 0.2};
    for (int i = 0; i < 4; ++i) {
      float k = 1 + 0.07f * i;
      s.tone(at[i], 3150 * k, 0.22f, 0.025f, 0.0005f);
      s.tone(at[i], 4730 * k, 0.16f, 0.018f, 0.0005f);
      s.tone(at[i], 6280 * k, 0.10f, 0.012f, 0.0005f);
      s.tone(at[i], 1480 * k, 0.08f, 0.04f, 0.0005f);
    }
    return s.stereo();
  }
  if (name == "cardDeal") {  // a card sliding across the felt
    Synth s(0.16);
    s.swish(0, 0.15, 5200, 1800, 0.9f);
    return s.stereo();
  }
  if (name == "cardPlay") {  // a card slapped down
    Synth s(0.12);
    s.swish(0, 0.035, 7000, 3000, 1.0f);
    s.tone(0.004, 190, 0.5f, 0.025f, 0.001f);
    s.tone(0.004, 420, 0.2f, 0.015f, 0.001f);
    return s.stereo();
  }
  return {};
}

// ---- Sound ----

Sound::~Sound() { close(); }

bool Sound::open() {
  if (open_) return true;
  mix_ = LoadMixer();
  if (!mix_) {
    log::warn(std::string("sound: SDL2_mixer cannot be loaded (") + SDL_GetError() + "); the game runs muted");
    return false;
  }
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn(std::string("sound: no audio (") + SDL_GetError() + "); the game runs muted");
    return false;
  }
  // The format must match what stereo() produces, because QuickLoad_RAW takes samples as they are
  // and converts nothing.
  if (mix_->OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    log::warn(std::string("sound: no audio device (") + Mix_GetError() + "); the game runs muted");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_->AllocateChannels(16);
  for (const auto& name : ClipNames()) {
    auto& pcm = pcm_[name] = SynthesiseClip(name);
    // The chunk points into the vector in pcm_ without copying, so that vector must stay unchanged
    // until the chunk is freed. The length is in bytes: 0.9 s is 39690 frames, 79380 samples,
    // 158760 bytes.
    Mix_Chunk* c = mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size() * 2));
    if (c) {
      mix_->VolumeChunk(c, name == "sfx1" ? 100 : 80);
      chunks_[name] = c;
    }
  }
  open_ = true;
  return true;
}

void Sound::play(const std::string& clip) {
  if (!open_ || !was_on_) return;
  auto it = chunks_.find(clip);
  if (it == chunks_.end()) {
    log::info("sound: no clip named " + clip);
    return;
  }
  // Channel -1 means the first free one; with all 16 busy the call fails and the clip is dropped
  // uncounted.
  if (mix_->PlayChannel(-1, it->second, 0) >= 0) ++played_;
}

void Sound::update(bool sound_on) {
  if (was_on_ && !sound_on && open_) mix_->HaltChannel(-1);
  was_on_ = sound_on;
}

// Playback stops and the chunks are freed before the device closes. A second call returns early,
// so the destructor may follow an explicit close().
void Sound::close() {
  if (!open_) return;
  mix_->HaltChannel(-1);
  for (auto& [n, c] : chunks_) mix_->FreeChunk(c);
  chunks_.clear();
  mix_->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

// ---- Toasts ----

namespace {
constexpr double kFadeIn = 0.25, kFadeOut = 0.35;  // seconds
}

void DesktopToasts::show(const std::string& text, int duration) { show_at(text, duration, Engine::get().now()); }

void DesktopToasts::show_at(const std::string& text, int duration, double now) {
  if (text.empty()) return;
  queue_.push_back({text, Seconds(duration), now});
}

// Drops each expired message and starts the next when the last one ended, or when it was asked for
// if that is later. Two 2 s messages asked for at 10 and 11 run 10 to 12 and 12 to 14, even if the
// first call comes at 13.
void DesktopToasts::advance(double now) {
  while (!queue_.empty()) {
    Item& f = queue_.front();
    if (f.start < 0) f.start = f.asked;
    if (now < f.start + f.seconds) return;
    // Taken before the pop, which destroys the item f refers to.
    const double ended = f.start + f.seconds;
    queue_.pop_front();
    if (!queue_.empty()) queue_.front().start = std::max(ended, queue_.front().asked);
  }
}

bool DesktopToasts::busy(double now) {
  advance(now);
  return !queue_.empty();
}

// The returned pointer refers to the queue's front item and dies when a later call drops that
// item.
const std::string* DesktopToasts::current(double now, float* alpha) {
  advance(now);
  if (queue_.empty()) return nullptr;
  const Item& f = queue_.front();
  if (now < f.start) return nullptr;
  const double t = now - f.start;
  // The smaller of the two ramps wins: a 2 s message has opacity 0.4 at 0.1 s, 1 in the middle and
  // about 0.29 at 1.9 s.
  if (alpha) *alpha = static_cast<float>(std::clamp(std::min(t / kFadeIn, (f.seconds - t) / kFadeOut), 0.0, 1.0));
  return &f.text;
}

void DesktopToasts::draw(Renderer& r, double now) {
  float a = 0;
  const std::string* text = current(now, &a);
  if (!text || a <= 0) return;
  static SpritePtr pill;
  // Looked up on each draw so that a replaced picture is picked up; with none, the text is drawn
  // alone.
  if (!pill || pill != Resources::find("UI/", "toast")) pill = Resources::find("UI/", "toast");
  const float font = 22;
  const float w = std::min(1000.f, r.text_width(*text, font, false) + 56);
  const Vec2 at{0, kCentreY};
  if (pill) r.draw_sprite(*pill, at, {w, kHeight}, Color{1, 1, 1, a});
  r.draw_text(*text, at, {w - 40, kHeight - 6}, font, Color{1, 1, 1, a}, false);
}

// ---- Vibration ----

DesktopVibration::~DesktopVibration() {
  // Shutting down the subsystem already closes its controllers, so the handle may be closed only
  // while it runs.
  if (pad_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(pad_);
}

void DesktopVibration::vibrate() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // An unplugged controller is let go first, so the search below can find another.
  if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }
  if (!pad_)
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
      if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
  if (pad_) SDL_GameControllerRumble(pad_, 0x5000, 0x9000, 160);
}

}  // namespace eng::desktop
