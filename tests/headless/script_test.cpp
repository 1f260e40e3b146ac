// The script runner on a small scene of its own: errors name the line, expect
// failures say what was expected and found, dump has its shape, and the lines
// reach the nodes they name.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "headless/runner.h"
#include "kit/KeyFocus.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace {

using eng::Harness;
using eng::Node;

// Every test gets a fresh harness with a small scene in place of the game. The scene's callbacks
// write into the fixture's members, and whatever the script prints collects in out_, so a test
// runs lines and then reads these back.
class ScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("quillane-script-" + std::to_string(::getpid()));
    eng::HarnessOptions o;
    o.boot_game = false;
    o.data_dir = dir_.string();
    h_ = std::make_unique<Harness>(o);
    h_->set_output(&out_);
    auto& e = eng::Engine::get();
    // The builder captures the fixture, and load_scene_now runs it at once: input_ and the nodes
    // are usable as soon as SetUp returns.
    e.register_scene("T", [this](Node* root) { Build(root); });
    e.load_scene_now("T");
  }
  // The harness goes before its data folder is deleted, so it never runs on without it. It also
  // goes before out_, which it writes to through a plain pointer.
  void TearDown() override {
    h_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The names, values and order of creation here are what the tests look up and compare. A change
  // to this scene has to be carried into the dump, path and message checks.
  void Build(Node* root) {
    Node* panel = root->create_child("Panel");
    Node* title = panel->create_child("Title");
    title->add<eng::Text>()->text = "Round 1";
    title->local_position = {10.5f, -20, 0};
    Node* button = panel->create_child("Ok");
    button->local_position = {300, 0, 0};
    button->raycast = true;
    auto* b = button->add<eng::Button>();
    b->on_click = [this] { ++clicks_; };
    auto* img = button->add<eng::ImageView>();
    img->tint = eng::Color::rgba8(0xA7, 0xFF, 0xBD, 0xFF);
    // 0.3 has no exact float form; widened to double it would print as 0.30000001192092896, which
    // is what the dump test guards against.
    img->fill_amount = 0.3f;
    Node* hidden = root->create_child("Hidden");
    // Only the parent is switched off. Inner keeps its own flag on, which lets the tests tell a
    // node's own state from its effective one.
    hidden->set_active(false);
    hidden->create_child("Inner");
    Node* name = root->create_child("Name");
    name->local_position = {-300, 0, 0};
    input_ = name->add<eng::TextInput>();
    // Five characters turn a typed "Alexandra" into "Alexa".
    input_->character_limit = 5;
    input_->on_value_changed = [this](const std::string&) { ++changes_; };
    input_->on_end_edit = [this](const std::string& t) { ended_ = t; };
    Node* slider = root->create_child("Slider");
    slider->local_position = {0, 300, 0};
    auto* s = slider->add<eng::Slider>();
    // The maximum is raised first, so 4 is already within range when it is set.
    s->max = 10;
    s->set_value(4);
    Node* faded = root->create_child("Faded");
    // Half opacity on both parent and child gives the child an effective 0.5 x 0.5 = 0.25.
    faded->opacity = 0.5f;
    faded->create_child("Child")->opacity = 0.5f;
  }

  std::filesystem::path dir_;
  std::unique_ptr<Harness> h_;
  std::ostringstream out_;
  int clicks_ = 0;
  int changes_ = 0;
  std::string ended_;
  // Points at the component on the Name node, so it is good only while that node lives.
  eng::TextInput* input_ = nullptr;
};

// Code 2 means a line could not be carried out as written, whether the command, its arguments or
// the node is wrong; a failed expectation gives code 1 instead.
TEST_F(ScriptTest, LinesThatCannotBeUnderstoodStopWithCode2NamingTheLine) {
  struct Case {
    const char* script;
    int line;
    const char* text;
  };
  const Case cases[] = {
      {"# comment\n\nadvance 0.1\ntapp Panel/Ok\ntap Panel/Ok\n", 4, "tapp Panel/Ok"},
      {"advance\n", 1, "advance"},
      {"advance soon\n", 1, "advance soon"},
      {"advance -1\n", 1, "advance -1"},
      {"tap Panel/Nope\n", 1, "tap Panel/Nope"},
      {"tap Panel/Ok extra\n", 1, "tap Panel/Ok extra"},
      {"key home\n", 1, "key home"},
      {"type Panel/Title abc\n", 1, "type Panel/Title abc"},
      {"clock 2026-02-30T10:00:00\n", 1, "clock 2026-02-30T10:00:00"},
      {"clock 12/22/2026\n", 1, "clock 12/22/2026"},
      {"dump Panel/\n", 1, "dump Panel/"},
      {"expect-active Panel maybe\n", 1, "expect-active Panel maybe"},
      {"prefs now\n", 1, "prefs now"},
  };
  for (const auto& c : cases) {
    // All rows share one scene, so the counter starts again for each.
    clicks_ = 0;
    auto r = h_->run_script(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.message.find("line " + std::to_string(c.line) + ":"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.text), std::string::npos) << r.message;
    EXPECT_EQ(clicks_, 0) << "nothing after the bad line runs: " << c.script;
  }
}

// A hostile line is echoed cut to a few hundred bytes, its control bytes
// escaped, so the message cannot flood or steer the terminal.
TEST_F(ScriptTest, MessagesEchoAHostileLineCutAndEscaped) {
  // The escape byte ends at the bracket, which is no hex digit, so the string holds one control
  // byte followed by "[2J".
  const std::string hostile = "tap \x1b[2J" + std::string(100000, 'x') + "\n";
  auto r = h_->run_script(hostile);
  EXPECT_EQ(r.code, 2);
  EXPECT_LT(r.message.size(), 1000u);
  EXPECT_EQ(r.message.find('\x1b'), std::string::npos) << r.message.substr(0, 80);
  // The doubled backslash looks for the four printable characters that stand in for the escape
  // byte.
  EXPECT_NE(r.message.find("tap \\x1b[2Jxxx"), std::string::npos) << r.message.substr(0, 80);
  EXPECT_NE(r.message.find("more bytes)"), std::string::npos);
}

// Editors that start a UTF-8 file with a byte-order mark: the first line still counts.
TEST_F(ScriptTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  // Were the mark kept as part of the first word, that line would not be read as a tap and the
  // count would fall short of 2.
  auto r = h_->run_script("\xEF\xBB\xBFtap Panel/Ok\ntap Panel/Ok\n");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(clicks_, 2);
}

TEST_F(ScriptTest, ExpectFailuresStopWithCode1AndSayWhatWasFound) {
  auto r = h_->run_script("expect-text Panel/Title Round 1\nexpect-text Panel/Title Round 2\ntap Panel/Ok\n");
  EXPECT_EQ(r.code, 1);
  // The whole message is compared here: line number, command and path, both values, then the
  // source line in parentheses. A change of wording has to be made here too.
  EXPECT_EQ(r.message,
            "line 2: expect-text Panel/Title: expected \"Round 2\", found \"Round 1\" "
            "(expect-text Panel/Title Round 2)");
  EXPECT_EQ(clicks_, 0);

  r = h_->run_script("expect-active Hidden/Inner true\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.message.find("line 1: expect-active Hidden/Inner: expected true, found false"),
            std::string::npos)
      << r.message;

  // For an expectation a missing node is a failed check, code 1, whereas tap on a missing node
  // gives code 2. Expecting false passes, as there is nothing active.
  r = h_->run_script("expect-active Gone true\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.message.find("found no such node"), std::string::npos);
  EXPECT_TRUE(h_->run_script("expect-active Gone false\n").ok()) << "a missing node is not active";

  r = h_->run_script("expect-text Panel/Ok anything\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.message.find("found a node without text"), std::string::npos);

  // Own flag on, parent off: the effective flag counts.
  EXPECT_TRUE(h_->run_script("expect-active Hidden false\nexpect-active Panel/Title true\n").ok());
}

TEST_F(ScriptTest, LinesReachTheirNodes) {
  // The second tap is padded with spaces on both sides and must still count. Typing ends the edit
  // as well, so ended_ receives the shortened text.
  auto r = h_->run_script(
      "tap Panel/Ok\n"
      "   tap Panel/Ok   \n"
      "type Name Alexandra\n"
      "expect-text Name Alexa\n"
      "advance 0.5\n"
      "clock 2027-01-31T23:59:30\n");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(input_->text(), "Alexa");  // the field's limit, as typing would
  EXPECT_EQ(ended_, "Alexa");
  EXPECT_GE(changes_, 1);
  // Half a second is 30 frames at 60 a second. The exact count also shows that tap, type and clock
  // advance no frames themselves.
  EXPECT_EQ(eng::Engine::get().clock().frame(), 30u);
  auto now = eng::Engine::get().clock().local_now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 31);
  EXPECT_EQ(now.hour, 23);
}

// "key back" is the window's Escape: a screen's declared back action first,
// else the behaviours' back-key chain.
TEST_F(ScriptTest, KeyBackGoesToTheScreensDeclaredBackFirst) {
  // The comma expression counts the key first and then returns true.
  struct Hears : eng::Behaviour {
    int* backs = nullptr;
    bool OnBackKey() override { return ++*backs, true; }
  };
  int declared = 0, chain = 0;
  Node* scene = eng::Engine::get().scene();
  scene->find("Panel")->add<Hears>()->backs = &chain;
  // Both listeners are present for the first press, and only the declared action may count.
  // Clearing it lets the next press reach the chain, whose total of 1 shows that it missed the
  // first. Both counters are locals that the listeners refer to, so back keys belong inside this
  // test.
  auto* keys = scene->add<kit::KeyFocus>();
  keys->back = [&declared] { ++declared; };
  ASSERT_TRUE(h_->run_script("key back\n").ok());
  EXPECT_EQ(declared, 1);
  EXPECT_EQ(chain, 0);
  keys->back = nullptr;
  ASSERT_TRUE(h_->run_script("key back\n").ok());
  EXPECT_EQ(chain, 1);
}

TEST_F(ScriptTest, TextArgumentsKeepSpacesAndEscapes) {
  // The text holds two spaces in a row and a real line break. The script line carries the break as
  // a backslash and an n, which the runner must turn back before comparing.
  eng::Engine::get().scene()->find("Panel/Title")->get<eng::Text>()->text = "Total  points\nRound 2";
  EXPECT_TRUE(h_->run_line("expect-text Panel/Title Total  points\\nRound 2").ok());
  eng::Engine::get().scene()->find("Panel/Title")->get<eng::Text>()->text = "";
  // With nothing after the path, the expected text is empty.
  EXPECT_TRUE(h_->run_line("expect-text Panel/Title").ok());
}

TEST_F(ScriptTest, DumpIsOneLineOfJsonWithTheNodeFields) {
  // The first dump is limited to Panel and the second covers the whole tree; each takes one line
  // of output, so the two are read back line by line.
  ASSERT_TRUE(h_->run_script("dump Panel\ndump\n").ok());
  std::string first, second;
  std::istringstream lines(out_.str());
  std::getline(lines, first);
  std::getline(lines, second);
  auto panel = nlohmann::json::parse(first);
  EXPECT_EQ(panel["name"], "Panel");
  EXPECT_EQ(panel["path"], "Panel");
  ASSERT_EQ(panel["children"].size(), 2u);
  // Children are listed in the order Build created them: Title, then Ok.
  const auto& title = panel["children"][0];
  EXPECT_EQ(title["path"], "Panel/Title");
  EXPECT_EQ(title["text"], "Round 1");
  // JSON numbers compare by value, so -20 matches whether it was written as an integer or a
  // decimal.
  EXPECT_EQ(title["position"], nlohmann::json::parse("[10.5,-20,0]"));
  EXPECT_EQ(title["scale"], nlohmann::json::parse("[1,1,1]"));
  EXPECT_EQ(title["rotation"], 0);
  EXPECT_EQ(title["active_self"], true);
  EXPECT_EQ(title["active"], true);
  // Title carries no image, so the key is left out altogether; Ok has an image with no sprite, and
  // there the sprite is null.
  EXPECT_FALSE(title.contains("tint"));
  const auto& ok = panel["children"][1];
  EXPECT_EQ(ok["interactable"], true);
  EXPECT_EQ(ok["tint"], "A7FFBDFF");
  EXPECT_EQ(ok["sprite"], nullptr);
  EXPECT_EQ(ok["fill"].dump(), "0.3");  // float written as its shortest decimal

  auto all = nlohmann::json::parse(second);
  EXPECT_EQ(all["path"], "/");
  // The checks below sit behind name tests and would pass unnoticed if no node matched; this flag
  // makes sure that Hidden, at least, was reached.
  bool found_scene = false;
  // The full dump starts at the root, with the scene as one of its children, so the scene's own
  // nodes are two levels down.
  for (const auto& c : all["children"])
    for (const auto& n : c["children"]) {
      if (n["path"] == "Hidden") {
        found_scene = true;
        EXPECT_EQ(n["active_self"], false);
        EXPECT_EQ(n["children"][0]["active_self"], true);
        EXPECT_EQ(n["children"][0]["active"], false);
      }
      if (n["path"] == "Slider") {
        EXPECT_EQ(n["value"], 4);
      }
      if (n["path"] == "Faded") {
        EXPECT_EQ(n["opacity"], 0.5);
        EXPECT_EQ(n["children"][0]["opacity_self"], 0.5);
        EXPECT_EQ(n["children"][0]["opacity"], 0.25);
      }
    }
  EXPECT_TRUE(found_scene);
}

TEST_F(ScriptTest, PathsFromTheSceneOrFromTheRoot) {
  Node* title = eng::Engine::get().scene()->find("Panel/Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(h_->find("Panel/Title"), title);
  EXPECT_EQ(Harness::path_of(title), "Panel/Title");
  EXPECT_EQ(h_->find("/"), eng::Engine::get().root());
  // The scene's absolute path is asked for, not spelled out, so the test does not depend on what
  // the scene node is called.
  std::string scene_abs = Harness::path_of(eng::Engine::get().scene());
  ASSERT_EQ(scene_abs.front(), '/');
  EXPECT_EQ(h_->find(scene_abs + "/Panel/Title"), title);
  // An empty step, in the middle or at the end, matches nothing instead of being skipped.
  EXPECT_EQ(h_->find("Panel//Title"), nullptr);
  EXPECT_EQ(h_->find("Panel/Title/"), nullptr);
}

TEST_F(ScriptTest, APathNameMatchesWholeAndTheFirstLiveSiblingWins) {
  Node* hand = eng::Engine::get().scene()->create_child("Hand");
  Node* gone = hand->create_child("S-13");
  gone->destroy();  // still listed until the frame ends
  // The destroyed S-13 still holds index 0, so these start at 1: S-1 is 1, S-23 is 2 and the first
  // live S-13 is 3. The neighbours differ by a character or so, to catch matching by part of a
  // name.
  for (const char* name : {"S-1", "S-23", "S-13", "S-13", "", "S-13x"}) hand->create_child(name);
  const Node* first_live = hand->child(3);
  EXPECT_EQ(h_->find("Hand/S-13"), first_live);
  EXPECT_EQ(h_->find("Hand/S-23"), hand->child(2));
  EXPECT_EQ(h_->find("Hand/S-3"), nullptr);
  EXPECT_EQ(h_->find("Hand/S-1x"), nullptr);
}

// Nodes named by a name alone or the tail of their path, around the scene's
// own nodes (Panel/Title, Panel/Ok, Hidden/Inner ...).
class NameLookupTest : public ScriptTest {
 protected:
  void SetUp() override {
    // The base scene has to exist first, as the nodes below are added to it.
    ScriptTest::SetUp();
    auto& e = eng::Engine::get();
    Node* daily = e.scene()->create_child("Daily");
    for (const char* day : {"Daily6", "Daily7"}) daily->create_child(day)->create_child("btnClaim");
    Node* other = e.scene()->create_child("Other");
    other->create_child("Title")->add<eng::Text>()->text = "Other";
    other->create_child("Both");
    Node* gone = e.scene()->create_child("Gone");
    gone->create_child("Ghost");
    gone->destroy();  // still listed until the frame ends
    // Keep hangs from the root beside the scene, so its path begins with a slash. Its Both shares
    // a name with the one under Other.
    Node* keep = e.root()->create_child("Keep");
    keep->create_child("Badge");
    keep->create_child("Both");
  }
};

TEST_F(NameLookupTest, ANameOrTailNamesTheOneNodeWhosePathEndsThere) {
  auto& e = eng::Engine::get();
  Node* scene = e.scene();
  struct Case {
    const char* path;
    Node* want;
    std::vector<std::string> matches;  // when several end there
  };
  // A row has either a node to find or the list of paths that compete for the name, in the order
  // they are reported. With neither, nothing matches at all.
  const Case cases[] = {
      {"Ok", scene->find("Panel/Ok"), {}},
      {"Inner", scene->find("Hidden/Inner"), {}},  // under an inactive parent
      {"Daily7/btnClaim", scene->find("Daily/Daily7/btnClaim"), {}},
      {"Daily/Daily6/btnClaim", scene->find("Daily/Daily6/btnClaim"), {}},
      {"Badge", e.root()->find("Keep/Badge"), {}},  // a kept object
      {"Keep/Badge", e.root()->find("Keep/Badge"), {}},
      {"/Keep/Badge", e.root()->find("Keep/Badge"), {}},
      {"Panel/Title", scene->find("Panel/Title"), {}},  // a full path wins over its ambiguous name
      {"btnClaim", nullptr, {"Daily/Daily6/btnClaim", "Daily/Daily7/btnClaim"}},
      {"Title", nullptr, {"Panel/Title", "Other/Title"}},
      {"Both", nullptr, {"Other/Both", "/Keep/Both"}},  // the scene's and a kept one
      {"/Badge", nullptr, {}},                          // from the root: whole paths only
      {"Nope", nullptr, {}},
      {"itle", nullptr, {}},  // whole names only
      {"Daily8/btnClaim", nullptr, {}},
      {"Ghost", nullptr, {}},  // under a destroyed node
      {"Daily7//btnClaim", nullptr, {}},
      {"btnClaim/", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Checks the table itself: a name with a single match would have resolved, so a row with no
    // node and one match makes no sense.
    ASSERT_TRUE(c.want || c.matches.size() != 1);
    // Starting with an old entry proves that find replaces the list, including when it finds
    // exactly one node or none.
    std::vector<std::string> matches{"stale"};
    EXPECT_EQ(h_->find(c.path, &matches), c.want);
    EXPECT_EQ(matches, c.matches);
    EXPECT_EQ(h_->find(c.path), c.want);
  }
}

TEST_F(NameLookupTest, LinesTakeNamesAndFailOnSeveralAsOnAMissingNode) {
  ASSERT_TRUE(h_->run_script("tap Ok\nexpect-text Other/Title Other\nexpect-active Inner false\n"
                             "type Name Ann\ndump Badge\n")
                  .ok());
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(input_->text(), "Ann");

  struct Case {
    const char* line;
    int code;  // that of a missing node on the same line
  };
  // The last row matters most: expecting false passes for a missing node, but an ambiguous name
  // must fail there too, or a script could pass without having checked the node it meant.
  const Case cases[] = {
      {"tap btnClaim", 2},
      {"press btnClaim", 2},
      {"drag btnClaim", 2},
      {"type btnClaim x", 2},
      {"dump btnClaim", 2},
      {"expect-text btnClaim x", 1},
      {"expect-active btnClaim true", 1},
      {"expect-active btnClaim false", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = h_->run_line(c.line, 3);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(
        r.message.find("line 3: \"btnClaim\" names 2 nodes: Daily/Daily6/btnClaim, Daily/Daily7/btnClaim"),
        std::string::npos)
        << r.message;
  }
}

TEST_F(ScriptTest, PrefsPrintsTheStoreAndScreenshotWithoutRendererGoesOn) {
  ASSERT_TRUE(h_->run_script("prefs\nscreenshot shot.png\n").ok());
  // Parsing without exceptions turns bad output into a value that is not an object, so the check
  // fails and shows the text. The entire output is parsed as one document, so extra text from the
  // screenshot line would fail it as well.
  auto prefs = nlohmann::json::parse(out_.str(), nullptr, false);
  EXPECT_TRUE(prefs.is_object()) << out_.str();
  EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

}  // namespace
