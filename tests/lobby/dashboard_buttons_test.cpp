// The dashboard's buttons: the click first and the upper-cased event after
// every code, the popups through their templates, the leaderboard with and
// without sign-in, the share request and its answer, and the store links.
#include <algorithm>

#include "lobby/AlertUI.h"
#include "quillane_version.h"
#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

using DashboardButtons = DashboardFixture;

// Every button is tapped twice, first with its slot empty and then with a stub builder, so the
// event and the click are shown not to depend on a popup being there.
TEST_F(DashboardButtons, EachPopupButtonOpensItsTemplateUnderTheDashboardAndNothingWhileItIsAbsent) {
  struct Case {
    const char* button;
    const char* event;
    // A pointer to member lets the table name the GS field, which the loop then sets through gs()
    // on the running game.
    eng::Prefab GS::*slot;
  };
  const Case cases[] = {{"Icons/questBtn", "QUEST", &GS::QuestPopup},
                        {"TopBar/profileBtn", "PROFILE", &GS::profilePrefeb},
                        {"TopBar/settingBtn", "SETTING", &GS::settingPrefeb},
                        {"TopBar/freechipBtn", "FREECHIP", &GS::FreeChips}};
  Open();
  eng::Node* screen = Find("Dashboard");
  for (const Case& c : cases) {
    // The count is taken afresh for each case. An opened popup is appended, so it is later found
    // at index children, the old count.
    const size_t children = screen->child_count();
    h->fakes().analytics->events.clear();
    gs().SFX->played.clear();
    gs().*c.slot = nullptr;
    ASSERT_TRUE(h->tap(std::string("Dashboard/") + c.button)) << c.button;
    EXPECT_EQ(screen->child_count(), children) << c.button << ": absent, nothing opens";
    EXPECT_EQ(Events(), std::vector<std::string>{c.event}) << c.button;
    EXPECT_EQ(Sounds(), eng::SoundPlayer::Clips{"sfx0"}) << c.button;

    // The stub builds under whatever parent it is handed, so the dashboard's child count grows
    // only if the button passes the dashboard's own node.
    gs().*c.slot = [](eng::Node* parent) { return parent->create_child("Popup"); };
    ASSERT_TRUE(h->tap(std::string("Dashboard/") + c.button));
    ASSERT_EQ(screen->child_count(), children + 1) << c.button;
    EXPECT_EQ(screen->child(children)->name(), "Popup");
    // The stub is destroyed and a frame run, so that the next case takes its count without it.
    screen->child(children)->destroy();
    h->advance_frames(1);
  }
}

// Three states in turn: signed out, signed in, and no leaderboard manager. The first and the last
// both end in the alert, and only the signed-in tap reaches the spy's shown counter.
TEST_F(DashboardButtons, LeaderboardSignedOutAsksToSignInSignedInShowsTheBoard) {
  Open();
  ASSERT_TRUE(h->tap("Dashboard/Icons/leaderboardBtn"));
  EXPECT_EQ(board->shown, 0);
  EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Title"), "Google Leaderboard");
  EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Msg"),
            "Please sign in or install google play services for access world wide players leaderboard.");
  // Only buttons 5 and 6 may be visible. Active() is also false for a node that does not exist, so
  // the loop needs no separate check for missing buttons.
  for (int b = 0; b < AlertUI::kButtonCount; ++b)
    EXPECT_EQ(Active("Dashboard/Alert/Popup/Btn" + std::to_string(b)), b == 5 || b == 6) << b;
  EXPECT_EQ(Events(), std::vector<std::string>{"LEADERBOARD"});

  h->advance(0.7);
  ASSERT_TRUE(h->tap("Dashboard/Alert/Popup/Btn6"));  // not now
  h->advance(0.5);
  EXPECT_EQ(Find("Dashboard/Alert"), nullptr);
  // Stored() reads the file again, so this proves the refusal was saved and not just held in
  // memory. The default of -1 tells a missing key from a stored 0, the value that stops the
  // sign-in at a later launch.
  EXPECT_EQ(Stored().GetInt("playgames", -1), 0);

  board->signedIn = true;
  ASSERT_TRUE(h->tap("Dashboard/Icons/leaderboardBtn"));
  EXPECT_EQ(board->shown, 1);
  EXPECT_EQ(Find("Dashboard/Alert"), nullptr);

  // The spy goes with its node, so board must not be read after this point.
  board->node()->destroy();  // no game service at all: the sign-in prompt
  h->advance_frames(1);
  ASSERT_TRUE(h->tap("Dashboard/Icons/leaderboardBtn"));
  EXPECT_NE(Find("Dashboard/Alert"), nullptr);
}

// The sheet's answer is chosen before the tap but delivered a frame later. Each case therefore
// checks the request first, then runs a frame and checks the quest and the log line.
TEST_F(DashboardButtons, ShareSendsTheIconSubjectAndTextAndOnlyASharedAnswerCountsTheQuest) {
  struct Case {
    eng::ShareResult answer;
    const char* logged;
    int quests;
  };
  const Case cases[] = {{eng::ShareResult::Shared, "Share result: Shared, selected app: fake.app", 1},
                        {eng::ShareResult::NotShared, "Share result: NotShared, selected app: fake.app", 0},
                        {eng::ShareResult::Unknown, "Share result: Unknown, selected app: fake.app", 0}};
  Open();
  auto& sheet = *h->fakes().share;
  for (const Case& c : cases) {
    sheet.shares.clear();
    sheet.next = c.answer;
    quests->calls.clear();
    h->fakes().analytics->events.clear();
    // Taking the captured lines empties the log, so the search below sees only what this case
    // wrote.
    eng::log::take_captured();
    ASSERT_TRUE(h->tap("Dashboard/Icons/shareBtn"));
    ASSERT_EQ(sheet.shares.size(), 1u);
    EXPECT_EQ(sheet.shares[0].file, gs().GameIconPath);
    EXPECT_EQ(sheet.shares[0].subject, std::string("Quillane") + QUILLANE_VERSION);
    EXPECT_EQ(sheet.shares[0].text, gs()._shareTxt + gs().androidAppLink);
    EXPECT_EQ(Events(), std::vector<std::string>{"SHARE"});
    EXPECT_TRUE(quests->calls.empty()) << "the answer comes on a later frame";
    h->advance_frames(1);
    ASSERT_EQ(static_cast<int>(quests->calls.size()), c.quests) << c.logged;
    // With no quest expected the list is empty, and reading calls[0] would run past its end.
    if (c.quests) {
      EXPECT_EQ(quests->calls[0].type, QuestType::ShareBonus);
      EXPECT_EQ(quests->calls[0].value, 1);
      EXPECT_EQ(quests->calls[0].variant, Varient::Classic);
    }
    const auto lines = eng::log::take_captured();
    // The text is looked for inside each line, because captured lines may carry more than the
    // message, such as a level prefix.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(c.logged) != std::string::npos;
    })) << c.logged;
  }

  // An answer after the lobby is gone still counts.
  sheet.next = eng::ShareResult::Shared;
  quests->calls.clear();
  ASSERT_TRUE(h->tap("Dashboard/Icons/shareBtn"));
  // The scene is replaced before another frame runs, so the answer is still pending when the
  // dashboard goes away.
  eng::Engine::get().register_scene("Elsewhere", [](eng::Node* root) { root->create_child("Other"); });
  eng::Engine::get().load_scene_now("Elsewhere");
  h->advance_frames(1);
  EXPECT_EQ(CountQuests(*quests, QuestType::ShareBonus), 1);
}

TEST_F(DashboardButtons, RateAndMoreGamesOpenTheirLinksAndAnUnknownCodeOnlyClicksAndReports) {
  DashboardUI* ui = Open();
  ASSERT_TRUE(h->tap("Dashboard/Icons/rateBtn"));
  ASSERT_TRUE(h->tap("Dashboard/Icons/moregameBtn"));
  EXPECT_EQ(h->fakes().browser->opened, (std::vector<std::string>{gs().androidAppLink, ui->moreGameLink}));
  EXPECT_EQ(Events(), (std::vector<std::string>{"RATE", "MOREGAME"}));

  gs().SFX->played.clear();
  h->fakes().analytics->events.clear();
  const size_t children = Find("Dashboard")->child_count();
  // Both codes go straight to the handler, since the bonus button is not interactable here. Each
  // still gives one click and one event in capitals, whether or not there is anything to do.
  ui->OnDashboardBtnClick("bonus");  // the box is closed: nothing to collect
  ui->OnDashboardBtnClick("dance");
  EXPECT_EQ(Events(), (std::vector<std::string>{"BONUS", "DANCE"}));
  EXPECT_EQ(Sounds(), (eng::SoundPlayer::Clips{"sfx0", "sfx0"}));
  EXPECT_EQ(Find("Dashboard")->child_count(), children);
  // The browser's list was not cleared with the others, so 2 means the two links from the start of
  // the test and none since.
  EXPECT_EQ(h->fakes().browser->opened.size(), 2u);
  EXPECT_FALSE(ui->isBoxOpen());
  EXPECT_FALSE(ui->CollectBonusCoins->interactable);
  EXPECT_FALSE(ui->bonusBtn->interactable);
}

}  // namespace
}  // namespace lobbytest
