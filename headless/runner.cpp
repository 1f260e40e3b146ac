// The headless runner's start-up, its line handlers and the harness
// operations behind them. Each script verb is one entry of the handler table
// at the bottom of this file.
#include "headless/runner.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>

#include <fmt/format.h>

#include "game/HeadlessHooks.h"
#include "game/Scenes.h"
#include "headless/runner_internal.h"
#include "kit/KeyFocus.h"
#include "platform/clock.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace eng {

// ---------------------------------------------------------------- helpers

namespace {

// One day, which at 1/60 s a frame is 5,184,000 frames. Only ParseSeconds applies it, so a C++
// caller of Harness::advance is not held to it.
constexpr double kMaxAdvanceSeconds = 86400;

// Code 2 says the script is wrong, while Fail below gives code 1 for an expectation that did not
// hold. Both carry the bare reason; run_line adds the line number and the line's text.
RunResult Bad(std::string message) {
  return {2, std::move(message)};
}
RunResult Fail(std::string message) {
  return {1, std::move(message)};
}

// A float as the shortest decimal that reads back as the same float, held in
// a double so the JSON writer prints that decimal and not float noise.
double Clean(float f) {
  // JSON has no way to write NaN or infinity, so such a value is shown as 0.
  if (!std::isfinite(f)) return 0;
  // The shortest form of a float fits well inside 32 characters, so ec needs no check.
  char buf[32];
  // For example 0.1f widened directly would print as 0.10000000149011612; here it is written as
  // "0.1" and read back as the double 0.1.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, p, d);
  return d;
}

// RRGGBBAA. Clamping first keeps each channel to two digits: 0.5 becomes 127.5, rounds to 128 and
// prints as 80, while 1.7 prints as FF.
std::string Hex(const Color& c) {
  auto byte = [](float v) {
    long b = std::lround(std::clamp(v, 0.f, 1.f) * 255.f);
    return static_cast<unsigned>(b);
  };
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

nlohmann::ordered_json Vec(const Vec3& v) {
  return nlohmann::ordered_json::array({Clean(v.x), Clean(v.y), Clean(v.z)});
}

// "\n" becomes a line break, "\\" a backslash; other text stays as written.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has no partner and stays. Both characters of a pair are
    // consumed, so two backslashes followed by n give one backslash and the letter n, not a line
    // break.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out += s[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The casts matter because isspace is undefined for negative values, which bytes of non-ASCII text
// can be where char is signed. The result is a view into the caller's text and lives no longer
// than it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits into at most max words; with rest_is_text the last word is the rest of the line.
std::vector<std::string> SplitArgs(std::string_view s, int max, bool rest_is_text) {
  std::vector<std::string> out;
  s = Trim(s);
  while (!s.empty()) {
    // With max 2, "Play/Name two  words" gives "Play/Name" and "two  words": spaces inside the
    // text survive, those around it were trimmed.
    if (rest_is_text && static_cast<int>(out.size()) == max - 1) {
      out.emplace_back(s);
      break;
    }
    // Without rest_is_text nothing stops at max. Surplus words are returned as well, which lets
    // run_line's count check reject the line instead of losing them silently.
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    out.emplace_back(s.substr(0, end));
    s = Trim(s.substr(end));
  }
  return out;
}

// The whole word must be the number, so "5s" fails. from_chars also accepts "inf" and "nan", hence
// the isfinite test. out may have been written even when the result is false.
bool ParseSeconds(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out >= 0 &&
         out <= kMaxAdvanceSeconds;
}

// YYYY-MM-DDTHH:MM:SS, a real calendar moment.
bool ParseIsoDateTime(const std::string& s, DateTime& out) {
  int v[6];
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
    return false;
  // sscanf accepts shorter fields and ignores whatever follows the seconds; the exact length
  // rejects both "2026-2-3T4:5:6" and a valid moment with text after it.
  if (s.size() != 19) return false;
  DateTime dt{v[0], v[1], v[2], v[3], v[4], v[5]};
  if (dt.year < 1 || dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.hour > 23 || dt.minute > 59 ||
      dt.second > 59)
    return false;
  // Round trip through seconds rejects days past the month's end (2026-02-30).
  if (DateTime::from_seconds(dt.to_seconds()) != dt) return false;
  // Written only once every check has passed, so a rejected string leaves out as it was.
  out = dt;
  return true;
}

// Counts code points by skipping UTF-8 continuation bytes, whose top two bits are 10. A two-byte
// letter therefore counts once.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first n code points of s.
std::string Utf8Prefix(std::string_view s, size_t n) {
  size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops at the first byte of code point n + 1, so the cut never falls inside a character. A
      // string with n or fewer code points comes back whole.
      if (count == n) break;
      ++count;
    }
  }
  return std::string(s.substr(0, i));
}

}  // namespace

// ---------------------------------------------------------------- harness

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
  // Random is a single instance that outlives a Harness, so it is reseeded and its queued draws
  // dropped here; otherwise an earlier harness could change this run's draws. This comes before
  // start() can boot the game.
  Random::instance().seed(options_.seed);
  Random::instance().clear_queued();
  if (options_.data_dir.empty())
    Paths::use_platform_dirs();
  else
    Paths::use_data_dir(options_.data_dir);
  fakes_ = install_fakes();
  fresh_engine(std::make_unique<VirtualClock>());
  if (!options_.defer_boot) start();
}

void Harness::start() {
  // run_line calls this for each line that is not a setup line, so repeated calls must do nothing.
  // started_ stays set even when the boot is refused, so the boot is not tried again. Without
  // boot_game it stays false and the harness remains a bare engine.
  if (started_ || !options_.boot_game) return;
  started_ = true;
  boot_game();
  if (options_.open_table) open_auto_table();
}

Harness::~Harness() {
  ShutdownHeadless();
}

std::ostream& Harness::output() {
  return out_ ? *out_ : std::cout;
}

void Harness::advance(double seconds) {
  // Time moves in whole frames, rounded to the nearest: 0.5 s is 30 frames, 0.02 s is 1 and 0.008
  // s is none. seconds must not be negative, because the frame count is unsigned.
  advance_frames(static_cast<uint64_t>(std::llround(seconds / kFrameSeconds)));
}

void Harness::advance_frames(uint64_t frames) {
  auto& engine = Engine::get();
  for (uint64_t i = 0; i < frames; ++i) engine.step_frame();
}

Node* Harness::find(std::string_view path, std::vector<std::string>* matches) const {
  if (matches) matches->clear();
  // The node tree's own lookup first; a name or a path's tail when it finds nothing.
  Node* n = Engine::get().scene()->find(path);
  // A path from "/" is exact, so a miss there is final and never falls back to the tail search.
  if (n || path.empty() || path.front() == '/') return n;
  std::vector<Node*> found = find_tail(path);
  // No match and several matches both return null. Only a filled *matches tells them apart, which
  // is what Resolve relies on.
  if (found.size() == 1) return found.front();
  if (matches)
    for (const Node* f : found) matches->push_back(path_of(f));
  return nullptr;
}

std::vector<Node*> Harness::find_tail(std::string_view tail) {
  std::vector<std::string_view> names;
  // "BidPanel/Bid4" becomes the names BidPanel and Bid4. They are views into tail, so they are
  // valid only during this call.
  for (size_t from = 0;;) {
    const size_t slash = tail.find('/', from);
    names.push_back(tail.substr(from, slash == std::string_view::npos ? slash : slash - from));
    if (names.back().empty()) return {};  // "a//b", "a/"
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  // The names must end at n and stay below top (the scene root or, for kept objects, the engine root).
  auto ends_here = [&](const Node* n, const Node* top) {
    // Compares the last name with n, the one before it with n's parent, and so on upwards. Running
    // into top before the names are used up is a mismatch, so top's own name can never be part of
    // a tail.
    for (size_t i = names.size(); i-- > 0; n = n->parent())
      if (n == top || !n || n->name() != names[i]) return false;
    return true;
  };
  std::vector<Node*> found;
  std::function<void(Node*, const Node*)> walk = [&](Node* n, const Node* top) {
    for (auto& c : n->children()) {
      // A destroyed node can still be listed among its parent's children; skipping it here leaves
      // out its whole subtree too.
      if (c->destroyed()) continue;
      if (ends_here(c.get(), top)) found.push_back(c.get());
      walk(c.get(), top);
    }
  };
  auto& engine = Engine::get();
  Node* scene = engine.scene();
  if (scene) walk(scene, scene);
  for (auto& kept : engine.root()->children()) {
    // The scene was walked above. Walking it again from the engine's root would find its nodes
    // twice, and every unique name would then look ambiguous.
    if (kept.get() == scene || kept->destroyed()) continue;
    // A kept object is itself a candidate, since its name is the first part of its path. The walk
    // below it tests only its descendants.
    if (ends_here(kept.get(), engine.root())) found.push_back(kept.get());
    walk(kept.get(), engine.root());
  }
  return found;
}

std::string Harness::path_of(const Node* n) {
  auto& engine = Engine::get();
  const Node* scene = engine.scene();
  std::vector<const Node*> chain;
  bool in_scene = false;
  // The scene root itself gets its path from the root, which reads better than "".
  for (const Node* p = n; p; p = p->parent()) {
    if (p == scene && p != n) {
      in_scene = true;
      break;
    }
    // Collected from n upwards, so the names are written out in reverse below.
    chain.push_back(p);
  }
  // Outside the scene: from the root, whose own name is not part of the path.
  if (!in_scene && !chain.empty()) chain.pop_back();
  // A node in the scene gives "Play/BidLayer/BidPanel/Bid4" and a kept one starts with "/". For
  // the engine's root the chain is empty by now and the path is just "/".
  std::string out(in_scene ? "" : "/");
  for (size_t i = chain.size(); i-- > 0;) {
    out += chain[i]->name();
    if (i) out += '/';
  }
  return out;
}

// False also when the path is ambiguous, because find() is not asked for the matches here. The
// same goes for the four pointer operations below; script lines use Resolve instead, which lists
// them.
bool Harness::tap(std::string_view path) {
  Node* n = find(path);
  if (n) Engine::get().tap(n);
  return n;
}
bool Harness::press(std::string_view path) {
  Node* n = find(path);
  if (n) Engine::get().press(n);
  return n;
}
bool Harness::release(std::string_view path) {
  Node* n = find(path);
  if (n) Engine::get().release(n);
  return n;
}
bool Harness::enter(std::string_view path) {
  Node* n = find(path);
  if (n) Engine::get().enter(n);
  return n;
}
bool Harness::drag(std::string_view path) {
  Node* n = find(path);
  if (n) Engine::get().drag(n);
  return n;
}
void Harness::back_key() {
  kit::BackKey();  // as the window's Escape: the screen's declared back first
}

bool Harness::type(std::string_view path, const std::string& text) {
  return type_into(find(path), text);
}

bool Harness::type_into(Node* n, const std::string& text) {
  TextInput* input = n ? n->get<TextInput>() : nullptr;
  if (!input) return false;
  // Typing cannot go past the field's limit, counted in characters.
  std::string typed = text;
  // A character_limit of 0 means no limit. Text that is too long is shortened, not refused, and
  // the call still returns true.
  if (input->character_limit && Utf8Length(typed) > input->character_limit)
    typed = Utf8Prefix(typed, input->character_limit);
  // Focus is held only while the text changes and is given up before on_end_edit, so the callback
  // sees a field the player has already left.
  input->focused = true;
  input->set_text(typed);
  input->focused = false;
  if (input->on_end_edit) input->on_end_edit(input->text());
  return true;
}

// A Text wins when a node has both components. out is left alone when the result is false.
bool Harness::text_of(const Node* n, std::string& out) {
  if (!n) return false;
  if (auto* t = n->get<Text>()) {
    out = t->text;
    return true;
  }
  if (auto* in = n->get<TextInput>()) {
    out = in->text();
    return true;
  }
  return false;
}

// Inactive nodes are included and can be told by their active keys; destroyed ones are left out.
// The keys keep the order they are set in. text, sprite, interactable and value appear only on
// nodes with a matching component.
nlohmann::ordered_json Harness::dump_node(const Node* n) {
  nlohmann::ordered_json j;
  j["name"] = n->name();
  j["path"] = path_of(n);
  j["active_self"] = n->active_self();
  j["active"] = n->active_in_hierarchy();
  j["position"] = Vec(n->local_position);
  j["scale"] = Vec(n->local_scale);
  j["rotation"] = Clean(n->rotation_z);
  j["opacity_self"] = Clean(n->opacity);
  j["opacity"] = Clean(n->effective_opacity());
  std::string text;
  if (text_of(n, text)) j["text"] = text;
  if (auto* img = n->get<ImageView>()) {
    // An image without a sprite gets an explicit null, so a missing key always means there is no
    // ImageView.
    j["sprite"] = img->sprite ? nlohmann::ordered_json(img->sprite->name) : nlohmann::ordered_json(nullptr);
    j["tint"] = Hex(img->tint);
    j["fill"] = Clean(img->fill_amount);
  }
  if (auto* b = n->get<Button>()) j["interactable"] = b->interactable;
  if (auto* s = n->get<Slider>())
    j["value"] = Clean(s->value());
  else if (auto* sb = n->get<Scrollbar>())
    j["value"] = Clean(sb->value);
  nlohmann::ordered_json kids = nlohmann::ordered_json::array();
  for (auto& c : n->children())
    if (!c->destroyed()) kids.push_back(dump_node(c.get()));
  j["children"] = std::move(kids);
  return j;
}

std::string Harness::prefs_json() const {
  return PreferenceStore::instance().to_json();
}

bool Harness::run_until_scene(const std::string& scene, double max_seconds) {
  auto& engine = Engine::get();
  double until = engine.now() + max_seconds;
  // The scene is checked before the time, so one that is already current succeeds without running
  // a frame, and one that arrives on the last permitted frame still counts.
  while (engine.scene_name() != scene) {
    if (engine.now() >= until) return false;
    engine.step_frame();
  }
  return true;
}

// ---------------------------------------------------------------- scripts

RunResult Harness::run_script(std::string_view text) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Blank and comment lines are counted too, so the number in a message matches the one an editor
  // shows.
  int line_no = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    RunResult r = run_line(line, line_no);
    if (!r.ok()) return r;
    // Leaving for a scene this program lacks ends the script successfully, with the remaining
    // lines not run.
    if (!left_for_.empty()) {
      log::info(
          fmt::format("line {}: the game left for \"{}\", which this program lacks; the script ends here",
                      line_no, left_for_));
      return {};
    }
  }
  start();  // a script of setup lines alone still launches the game
  // Asked again after start(), because a script of setup lines alone boots the game only here and
  // no later line would report a refusal.
  if (std::string why = cannot_run(); !why.empty()) return {game::kExitCannotRun, why};
  return {};
}

RunResult Harness::run_line(std::string_view raw, int line_no) {
  std::string_view line = Trim(raw);
  if (line.empty() || line.front() == '#') return {};
  // A hostile line is echoed cut short, its control bytes escaped.
  auto named = [&](RunResult r) {
    if (!r.ok())
      r.message = fmt::format("line {}: {} ({})", line_no, log::printable(r.message, 400), log::printable(line, 200));
    return r;
  };
  size_t sp = 0;
  while (sp < line.size() && !std::isspace(static_cast<unsigned char>(line[sp]))) ++sp;
  std::string_view verb = line.substr(0, sp);
  for (const LineHandler& h : line_handlers()) {
    if (h.verb != verb) continue;
    auto args = SplitArgs(line.substr(sp), h.max_args, h.rest_is_text);
    if (static_cast<int>(args.size()) < h.min_args || static_cast<int>(args.size()) > h.max_args)
      return named(Bad(fmt::format("cannot understand the line; usage: {}", h.usage)));
    // Reached only with a known verb and the right number of words, so a malformed line fails
    // without launching the game. Setup lines skip it, which keeps them ahead of the first frame.
    if (!h.setup) start();
    if (!boot_error_.empty()) return {game::kExitCannotRun, boot_error_};
    // A failing line keeps its own code and message. Only after a line has succeeded is
    // cannot_run() asked, so trouble that came up while it ran is reported against that line.
    RunResult r = named(h.run(*this, args));
    if (r.ok())
      if (std::string why = cannot_run(); !why.empty()) return named({game::kExitCannotRun, why});
    return r;
  }
  return named(Bad(fmt::format("cannot understand the line: unknown verb '{}'", verb)));
}

// ---------------------------------------------------------------- line handlers

namespace {

using Args = std::vector<std::string>;

// The node a line's PATH names. A name or tail that names several nodes fails
// the line with code, as a missing node fails it, and lists their paths.
RunResult Resolve(const Harness& h, const std::string& path, int code, Node*& out) {
  std::vector<std::string> matches;
  out = h.find(path, &matches);
  // An ok result does not promise a node: out is null when nothing was found, and each caller
  // decides what that means. expect-active false, for one, accepts it.
  if (matches.empty()) return {};
  constexpr size_t kListed = 8;
  std::string list;
  for (size_t i = 0; i < matches.size() && i < kListed; ++i) list += (i ? ", " : "") + matches[i];
  // With ten matches the message lists eight paths and ends with " and 2 more".
  if (matches.size() > kListed) list += fmt::format(" and {} more", matches.size() - kListed);
  return {code, fmt::format("\"{}\" names {} nodes: {}; give more of the path", path, matches.size(), list)};
}

// Builds the handler for a verb that only hands a node to one Engine method. A missing or
// ambiguous node is a script error here, code 2, unlike in the expect lines.
LineHandler PointerLine(const char* verb, void (Engine::*op)(Node*)) {
  return {verb, fmt::format("{} PATH", verb), 1, 1, false, [op](Harness& h, const Args& a) {
            Node* n = nullptr;
            if (RunResult r = Resolve(h, a[0], 2, n); !r.ok()) return r;
            if (!n) return Bad(fmt::format("no node at {}", a[0]));
            (Engine::get().*op)(n);
            return RunResult{};
          }};
}

RunResult ExpectText(Harness& h, const Args& a) {
  // A line without TEXT expects empty text, which is why the table lets the second word be absent.
  // The comparison below is exact, including case and spaces.
  std::string want = a.size() > 1 ? Unescape(a[1]) : std::string();
  Node* n = nullptr;
  if (RunResult r = Resolve(h, a[0], 1, n); !r.ok()) return r;
  if (!n) return Fail(fmt::format("expect-text {}: expected \"{}\", found no such node", a[0], want));
  std::string got;
  if (!Harness::text_of(n, got))
    return Fail(fmt::format("expect-text {}: expected \"{}\", found a node without text", a[0], want));
  if (got != want) return Fail(fmt::format("expect-text {}: expected \"{}\", found \"{}\"", a[0], want, got));
  return {};
}

RunResult ExpectActive(Harness& h, const Args& a) {
  // Tested before the node is looked up, so a misspelt word gives code 2 whether or not the node
  // exists.
  if (a[1] != "true" && a[1] != "false") return Bad("expect-active wants true or false");
  bool want = a[1] == "true";
  Node* n = nullptr;
  if (RunResult r = Resolve(h, a[0], 1, n); !r.ok()) return r;
  // A node that does not exist is not shown either (a popup that closed itself).
  if (!n && !want) return {};
  if (!n) return Fail(fmt::format("expect-active {}: expected {}, found no such node", a[0], a[1]));
  bool got = n->active_in_hierarchy();
  if (got != want) return Fail(fmt::format("expect-active {}: expected {}, found {}", a[0], a[1], got));
  return {};
}

// run_line takes the first entry whose verb matches, so verbs must be unique.
std::vector<LineHandler> MakeHandlers() {
  std::vector<LineHandler> t;
  t.push_back({"advance", "advance SECONDS", 1, 1, false, [](Harness& h, const Args& a) {
                 double s = 0;
                 if (!ParseSeconds(a[0], s))
                   return Bad(fmt::format("advance wants seconds from 0 to {}", kMaxAdvanceSeconds));
                 h.advance(s);
                 return RunResult{};
               }});
  t.push_back(PointerLine("tap", &Engine::tap));
  t.push_back(PointerLine("press", &Engine::press));
  t.push_back(PointerLine("release", &Engine::release));
  t.push_back(PointerLine("enter", &Engine::enter));
  t.push_back(PointerLine("drag", &Engine::drag));
  t.push_back({"key", "key back", 1, 1, false, [](Harness& h, const Args& a) {
                 if (a[0] != "back") return Bad(fmt::format("unknown key '{}'", a[0]));
                 h.back_key();
                 return RunResult{};
               }});
  // Each pass captures its own value of paused, so one body serves both verbs.
  for (const bool paused : {true, false})
    t.push_back({paused ? "pause" : "resume", paused ? "pause" : "resume", 0, 0, false,
                 [paused](Harness&, const Args&) {
                   Engine::get().set_paused(paused);
                   return RunResult{};
                 }});
  t.push_back({"type", "type PATH TEXT", 1, 2, true, [](Harness& h, const Args& a) {
                 Node* n = nullptr;
                 if (RunResult r = Resolve(h, a[0], 2, n); !r.ok()) return r;
                 // A line without TEXT empties the field. A missing node and a node without a
                 // TextInput end in the same message.
                 if (!Harness::type_into(n, a.size() > 1 ? Unescape(a[1]) : std::string()))
                   return Bad(fmt::format("no text input at {}", a[0]));
                 return RunResult{};
               }});
  t.push_back({"clock", "clock YYYY-MM-DDTHH:MM:SS", 1, 1, false,
               [](Harness&, const Args& a) {
                 DateTime dt;
                 if (!ParseIsoDateTime(a[0], dt))
                   return Bad(fmt::format("'{}' is not a date and time", a[0]));
                 Engine::get().clock().set_local_now(dt);
                 return RunResult{};
               },
               /*setup=*/true});
  t.push_back({"dump", "dump [PATH]", 0, 1, false, [](Harness& h, const Args& a) {
                 // Without PATH the dump starts at the engine's root, not the scene's, so the
                 // objects kept across scenes are included.
                 Node* n = Engine::get().root();
                 if (!a.empty())
                   if (RunResult r = Resolve(h, a[0], 2, n); !r.ok()) return r;
                 if (!n) return Bad(fmt::format("no node at {}", a[0]));
                 h.output() << Harness::dump_node(n).dump() << '\n';
                 return RunResult{};
               }});
  t.push_back({"prefs", "prefs", 0, 0, false, [](Harness& h, const Args&) {
                 h.output() << h.prefs_json() << '\n';
                 return RunResult{};
               }});
  t.push_back({"expect-text", "expect-text PATH TEXT", 1, 2, true, ExpectText});
  t.push_back({"expect-active", "expect-active PATH true|false", 2, 2, false, ExpectActive});
  t.push_back({"screenshot", "screenshot FILE.png", 1, 1, false, [](Harness&, const Args& a) {
                 const auto& shot = headless_hooks().screenshot;
                 // Neither a missing renderer nor a failed drawing fails the line; both are only
                 // logged, so one script runs with or without a renderer.
                 if (!shot) {
                   log::info(fmt::format("screenshot {}: no renderer in this run, skipped", a[0]));
                   return RunResult{};
                 }
                 std::string error;
                 if (!shot(a[0], &error)) log::warn(fmt::format("screenshot {} failed: {}", a[0], error));
                 return RunResult{};
               }});
  // The fakes' answers are all setup lines: a script can set them for the launch.
  const size_t fakes_from = t.size();
  AddFakeLines(t);
  for (size_t i = fakes_from; i < t.size(); ++i) t[i].setup = true;
  // Added after the loop above, so that loop does not mark relaunch as a setup line.
  AddRelaunchLine(t);
  return t;
}

}  // namespace

const std::vector<LineHandler>& Harness::line_handlers() {
  // Built on the first call and then shared by every Harness, so handlers must keep no state of
  // their own for a run; they get the harness as an argument.
  static const std::vector<LineHandler> table = MakeHandlers();
  return table;
}

}  // namespace eng
