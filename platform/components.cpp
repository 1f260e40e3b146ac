// Component behaviour that is more than plain state: the text's colour runs,
// button clicks, slider clamping, text input limits, emitters and sounds.
#include "platform/components.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"

namespace eng {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour names the scorecard and the help pages use, as rich text defines them.
bool named_color(std::string_view name, Color& out) {
  struct Named {
    const char* name;
    uint8_t r, g, b;
  };
  static constexpr Named kNames[] = {
      {"black", 0, 0, 0},       {"blue", 0, 0, 255},     {"red", 255, 0, 0},       {"green", 0, 128, 0},
      {"white", 255, 255, 255}, {"yellow", 255, 255, 0}, {"grey", 128, 128, 128},  {"gray", 128, 128, 128},
      {"orange", 255, 165, 0},  {"cyan", 0, 255, 255},   {"magenta", 255, 0, 255},
  };
  if (!name.empty() && name.front() == '#') {
    const std::string_view hex = name.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color::rgba8(v[0], v[1], v[2], v[3]);
    return true;
  }
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames)
    if (lower == n.name) {
      out = Color::rgba8(n.r, n.g, n.b);
      return true;
    }
  return false;
}

}  // namespace

// Runs of one colour each; <color=X> opens a run (nesting allowed), </color>
// closes the innermost. Anything else in angle brackets is kept as text.
std::vector<Text::Run> Text::runs() const {
  std::vector<Run> out;
  std::vector<Color> stack{color};
  std::string cur;
  auto flush = [&] {
    if (cur.empty()) return;
    if (!out.empty() && out.back().color == stack.back())
      out.back().text += cur;
    else
      out.push_back({cur, stack.back()});
    cur.clear();
  };
  static constexpr std::string_view kOpen = "<color=", kClose = "</color>";
  const std::string_view s = text;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      if (s.compare(i, kClose.size(), kClose) == 0 && stack.size() > 1) {
        flush();
        stack.pop_back();
        i += kClose.size();
        continue;
      }
      if (s.compare(i, kOpen.size(), kOpen) == 0) {
        const size_t end = s.find('>', i + kOpen.size());
        Color c;
        if (end != std::string_view::npos) {
          std::string_view name = s.substr(i + kOpen.size(), end - i - kOpen.size());
          if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
              name.back() == name.front())
            name = name.substr(1, name.size() - 2);
          if (named_color(name, c)) {
            flush();
            stack.push_back(c);
            i = end + 1;
            continue;
          }
        }
      }
    }
    cur += s[i++];
  }
  flush();
  return out;
}

std::string Text::plain() const {
  std::string s;
  for (auto& r : runs()) s += r.text;
  return s;
}

bool Button::click() {
  if (!interactable || !on_click) return false;
  // A copy: the handler may replace on_click or destroy this button's node.
  auto fn = on_click;
  fn();
  return true;
}

void Slider::set_value(float v) {
  if (!(v == v)) return;  // NaN
  const float lo = std::min(min, max), hi = std::max(min, max);
  v = std::clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  if (on_value_changed) {
    auto fn = on_value_changed;
    fn(value_);
  }
}

void TextInput::set_text(std::string t) {
  if (character_limit > 0) {
    // Count characters, not bytes, so a limit never splits a UTF-8 sequence.
    size_t chars = 0, i = 0;
    for (; i < t.size(); ++i) {
      if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
        if (chars == character_limit) break;
        ++chars;
      }
    }
    t.resize(i);
  }
  if (t == text_) return;
  text_ = std::move(t);
  if (on_value_changed) {
    auto fn = on_value_changed;
    fn(text_);
  }
}

void ParticleEmitter::emit(int n) {
  if (n > 0) emitted += n;
  last_emit_time = Engine::get().now();
}

void ParticleEmitter::play() {
  ++plays;
  last_emit_time = Engine::get().now();
}

namespace {
SoundSink& sink() {
  static SoundSink s;
  return s;
}
}  // namespace

void set_sound_sink(SoundSink s) {
  sink() = std::move(s);
}

void SoundPlayer::play(const std::string& clip) {
  keep_recent(played, clip, kRecentRecords);
  if (!mute && sink()) sink()(clip);
}

}  // namespace eng
