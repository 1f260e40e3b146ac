// The headless runner: the game with no window under the virtual clock and
// the service fakes, driven by script lines or, in tests, by the same
// operations called from C++ (Harness is both).
//
// Paths are the node tree's own (Node::find), from the current scene's root:
// "Play/BidLayer/BidPanel/Bid4" is the child "Play" of the scene root, then
// its children by name; an empty part (a doubled or trailing slash) names
// nothing. A path starting with "/" starts at the engine's root instead
// (where the objects kept across scenes live); "/" alone is the root itself. A path that names
// no node from the scene's root is read as a node's name or the tail of its
// path ("Bid4", "BidPanel/Bid4"): it names the one node of the scene or of
// the kept objects whose path ends in those whole names. When it ends several
// paths, the line fails with the code a missing node gives it (expect-active
// ... false fails too), listing them.
//
// Setup lines (clock, network, ad, gameservice, share) that come before every
// other line of a script take effect before the game's first frame, when the
// harness was made with defer_boot (as --headless --script makes it): the
// game starts at the first line of any other kind, or when the script ends.
// The same holds for the setup lines right after a relaunch.
//
// Script lines (blank lines and lines starting with # are skipped):
//   advance SECONDS            run the clock forward frame by frame (1/60 s), at most 86400 s
//   tap|press|release|enter|drag PATH
//   key back
//   pause | resume             the app goes to the background / comes back (Engine::set_paused):
//                              frames go on, the chip box's time does not run in between
//   type PATH TEXT             set a text input's text as typing would, then end the edit
//   clock YYYY-MM-DDTHH:MM:SS  set the local date and time
//   dump [PATH]                the node tree (or a subtree) as one line of JSON
//   prefs                      the preference store as one line of JSON
//   expect-text PATH TEXT      the node's text (or text input's) is TEXT
//   expect-active PATH true|false   the node is active in the hierarchy, or not (a missing node is not)
//   screenshot FILE.png        draw the frame off-screen (when a front end lent a renderer)
//   network on|off, ad rewarded ready|none|earned|skipped, ad interstitial ready|none,
//   gameservice signin ok|fail, share shared|cancelled|unknown   the fakes' next answers
//   relaunch                   close the game as the player would and start it again on the
//                              same data folder: the clock (local date and time too) runs on,
//                              the random source continues, the fakes keep their settings
// TEXT runs to the end of the line; "\n" in it is a line break and "\\" a backslash.
// A line that cannot be understood, or whose PATH names no node (or several),
// ends the run with code 2; a failed expectation (its node missing or not one)
// with code 1; both with a message naming the line.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless/fakes.h"
#include "platform/clock.h"
#include "platform/node.h"

namespace eng {

struct HarnessOptions {
  uint64_t seed = 1;
  std::string data_dir;    // empty: the XDG folders
  std::string history;     // hand history file; empty: none
  bool boot_game = true;   // false: a bare engine with fakes and art (the runner's own tests)
  // With boot_game: launch, then play the lobby's way to a table: run until
  // the dashboard shows, tap its Classic button and run until "Play" shows.
  bool open_table = true;
  // With boot_game: start the game at start(), not in the constructor, so that
  // setup lines run first (run_line and run_script call start() when due).
  bool defer_boot = false;
  // With boot_game: open the game's first scene (the splash) as the window
  // does, one frame in. open_table implies it.
  bool launch = false;
};

// 0: carry on; 1: an expectation failed; 2: the script is wrong.
struct RunResult {
  int code = 0;
  std::string message;
  bool ok() const { return code == 0; }
};

class Harness;

// One kind of script line. args holds up to max_args words; with rest_is_text
// the last one is the rest of the line, spaces and all.
struct LineHandler {
  std::string verb;
  std::string usage;
  int min_args = 0;
  int max_args = 0;
  bool rest_is_text = false;
  std::function<RunResult(Harness&, const std::vector<std::string>& args)> run;
  bool setup = false;  // runs before the game starts (see the top of this file)
};

class Harness {
 public:
  // Resets the engine and starts the game (unless defer_boot); only one Harness at a time.
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Scripts. Output of dump and prefs goes to out (std::cout unless set).
  RunResult run_script(std::string_view text);
  // One line; line_no only names it in messages.
  RunResult run_line(std::string_view line, int line_no = 0);
  void set_output(std::ostream* out) { out_ = out; }
  std::ostream& output();

  // The operations behind the lines, for tests.
  void advance(double seconds);
  void advance_frames(uint64_t frames);
  // The node path names (see the top of this file); null when none does, or
  // when a name or tail ends several paths, which go to *matches.
  Node* find(std::string_view path, std::vector<std::string>* matches = nullptr) const;
  // The path find() understands for n: scene-relative inside the scene, else from "/".
  static std::string path_of(const Node* n);
  bool tap(std::string_view path);  // false when there is no such node
  bool press(std::string_view path);
  bool release(std::string_view path);
  bool enter(std::string_view path);
  bool drag(std::string_view path);
  void back_key();
  bool type(std::string_view path, const std::string& text);  // false: no such text input
  static bool type_into(Node* n, const std::string& text);
  // The node's text: its Text, else its TextInput; empty optional-like "" with has_text false.
  static bool text_of(const Node* n, std::string& out);
  static nlohmann::ordered_json dump_node(const Node* n);
  std::string prefs_json() const;

  // Starts the game as the options say (boot_game, launch or open_table),
  // once; the constructor (and relaunch) calls it unless defer_boot.
  void start();
  bool started() const { return started_; }
  // Why the run cannot go on (exit code 3, game::kExitCannotRun): the game
  // could not start (its data folder is another game's, the hand history
  // cannot be opened), a hand-history line could not be written, or a table
  // could not be set up from the robot roster. Empty: none of these.
  std::string cannot_run() const;
  // Game start-up pieces (start() calls them as options say; the simulator too).
  // Boots the game (game::BootGame) and runs its first frame.
  void boot_game();
  // Opens a table the way the lobby's Classic button would, at the automatic stake.
  void open_auto_table();
  // Ends the game as the player closing it would (game::ShutdownGame, then a
  // fresh engine) and starts it again as the constructor does (with
  // defer_boot, at the next line that is not a setup line), on the same
  // data folder: the virtual clock and its local date and time run on from
  // where they were, the random source goes on with its sequence (no new
  // seed; queued draws stay queued), and the same fakes stay installed with
  // their settings and records; only what lived in the closed game's process
  // ends (see EndAppSession).
  void relaunch();
  // Runs frames until the scene named scene is current, at most max_seconds; false on time out.
  bool run_until_scene(const std::string& scene, double max_seconds);

  static const std::vector<LineHandler>& line_handlers();
  const HarnessOptions& options() const { return options_; }
  // The service fakes this run installed.
  FakeServices& fakes() { return fakes_; }

 private:
  // A fresh engine on clock, with the art; the game is not started.
  void fresh_engine(std::unique_ptr<VirtualClock> clock);

  HarnessOptions options_;
  static std::vector<Node*> find_tail(std::string_view tail);

  FakeServices fakes_;
  bool started_ = false;
  std::string boot_error_;  // what game::BootGame refused on
  std::string left_for_;  // the scene the game asked for that this program lacks: a script ends there
  std::ostream* out_ = nullptr;
};

}  // namespace eng
