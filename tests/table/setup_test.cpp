// Table setup: the roster, who qualifies for a seat, the refill, the move to
// the play screen, and the setup that must give up on a roster that cannot
// seat three robots.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "gs_fixture.h"

using gstest::GSFixture;

namespace {

// Runs table setup on small rosters written as JSON and reads back who sits where.
// LoadGameWithTableInfo takes a boot index, puts the user in seat 0 and fills the other seats with
// three robots of different ids who own more than five boots. When too few qualify, a fresh copy
// of the roster is appended once, so the tests read the number of refills from the roster's size.
// Tests that boot more than once call NewProcess in between.
class SetupTest : public GSFixture {
 protected:
  // BaseXmlFile receives the roster text itself, not a path.
  GS* BootWith(const std::string& roster) {
    return Boot([&](GS& gs) { gs.BaseXmlFile = roster; });
  }
  static std::vector<int32_t> SeatIds(const GS& gs) {
    std::vector<int32_t> ids;
    for (auto& o : gs._playersUIInfo) ids.push_back(o->detail->userId);
    return ids;
  }
  static std::shared_ptr<PlayerInfo> Robot(int32_t id, double chip) {
    auto p = std::make_shared<PlayerInfo>();
    p->userId = id;
    p->chip = chip;
    return p;
  }
  // Gives up silently after max_seconds at 60 frames a second, so the caller must check the scene
  // name afterwards.
  void RunUntilScene(const std::string& name, double max_seconds) {
    for (int i = 0; i < max_seconds * 60 && eng::Engine::get().scene_name() != name; ++i)
      eng::Engine::get().step_frame();
  }
};

TEST_F(SetupTest, RosterIsReadInFileOrderWithQuotedChipsAndRandomNames) {
  // Chips may be a number, a string, or a string with quotes inside it; a negative amount is kept
  // as read.
  GS* gs = BootWith(R"([{"id":7,"chip":12345},{"id":8,"chip":"\"67890\""},{"id":9,"chip":"-5"}])");
  auto& r = gs->myProfile.RoboPlayerDetails;
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]->userId, 7);
  EXPECT_EQ(r[0]->chip, 12345);
  EXPECT_EQ(r[1]->chip, 67890);
  EXPECT_EQ(r[2]->chip, -5);
  for (auto& p : r)
    EXPECT_NE(std::find(gs->_boyName.begin(), gs->_boyName.end(), p->username), gs->_boyName.end());
  // Every call appends a complete fresh set.
  EXPECT_EQ(gs->AddRobot(gs->myProfile), 3);
  EXPECT_EQ(r.size(), 6u);
  // The appended set consists of new records, so chips lost by one copy leave the other untouched.
  EXPECT_NE(r[0], r[3]);
}

TEST_F(SetupTest, RobotWithExactlyFiveBootsDoesNotQualify) {
  // Boot index 0 = 2000: a robot needs more than 10000 chips.
  GS* gs = BootWith(
      R"([{"id":1,"chip":10000},{"id":2,"chip":10001},{"id":3,"chip":10001},{"id":4,"chip":"10001"}])");
  gs->_tableInfo->gameVarient = Varient::Classic;
  gs->_tableInfo->TotalRound = 5;
  gs->LoadGameWithTableInfo(0);
  EXPECT_EQ(gs->_tableInfo->boot_amount, 2000);
  auto ids = SeatIds(*gs);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], 0);
  // Five boots are 10000, and the limit itself is not enough, so robot 1 stays out. A set is
  // compared because the robots' order in the seats is not fixed here.
  EXPECT_EQ(std::set<int32_t>(ids.begin() + 1, ids.end()), (std::set<int32_t>{2, 3, 4}));
  EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 4u);  // no refill was needed
}

TEST_F(SetupTest, SeatZeroIsTheProfileItselfAndRobotsAreRosterRecords) {
  // Only robot 2 gets an avatar, so the loop below meets both a seat with a picture and seats
  // without one.
  eng::Resources::add("Avatar/", eng::Sprite::make("U_2", nullptr));
  GS* gs = BootWith(R"([{"id":2,"chip":900000},{"id":3,"chip":900000},{"id":4,"chip":900000}])");
  gs->LoadGameWithTableInfo(3);
  ASSERT_EQ(gs->_playersUIInfo.size(), 4u);
  // Same object, not an equal copy: chips won or lost in seat 0 are the profile's chips.
  EXPECT_EQ(gs->_playersUIInfo[0]->detail, gs->myProfile.myInfo);
  EXPECT_EQ(gs->_playersUIInfo[0]->pp, gs->profilePic);
  for (int seat = 1; seat <= 3; ++seat) {
    auto& occ = gs->_playersUIInfo[seat];
    auto& roster = gs->myProfile.RoboPlayerDetails;
    EXPECT_NE(std::find(roster.begin(), roster.end(), occ->detail), roster.end());
    if (occ->detail->userId == 2) {
      ASSERT_NE(occ->pp, nullptr);
      EXPECT_EQ(occ->pp->name, "U_2");
    } else {
      EXPECT_EQ(occ->pp, nullptr);  // no avatar picture: the seat shows none
    }
  }
}

TEST_F(SetupTest, RobotSharingTheUsersIdIsNeverSeated) {
  // Both ids are in the roster with the most chips, so wealth alone would qualify them. Leaving
  // out the user's id still leaves four robots for three seats, and twenty tables give the choice
  // many chances to go wrong.
  for (int32_t user_id : {0, 5}) {
    SCOPED_TRACE(user_id);
    GS* gs = BootWith(R"([{"id":0,"chip":9000000},{"id":5,"chip":9000000},{"id":6,"chip":900000},)"
                      R"({"id":7,"chip":900000},{"id":8,"chip":900000}])");
    gs->myProfile.myInfo->userId = user_id;
    for (int table = 0; table < 20; ++table) {
      gs->LoadGameWithTableInfo(7);
      auto ids = SeatIds(*gs);
      ASSERT_EQ(ids.size(), 4u);
      EXPECT_EQ(std::count(ids.begin(), ids.end(), user_id), 1);
      EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), 4u);
    }
    NewProcess();
  }
}

TEST_F(SetupTest, TwoCopiesOfTwoIdsAreRefilledBeforeSeating) {
  GS* gs = BootWith(R"([{"id":1,"chip":900000},{"id":2,"chip":900000},{"id":3,"chip":900000}])");
  // Within the run robot 3 lost its chips; two copies each of 1 and 2 remain rich.
  gs->myProfile.RoboPlayerDetails = {Robot(1, 900000), Robot(2, 900000), Robot(1, 900000), Robot(2, 900000),
                                     Robot(3, 1000)};
  // Four records are rich enough but they cover two ids, so setup must count different ids, not
  // records, when it decides on a refill.
  gs->LoadGameWithTableInfo(7);
  EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 8u);  // exactly one refill
  auto ids = SeatIds(*gs);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(std::set<int32_t>(ids.begin() + 1, ids.end()), (std::set<int32_t>{1, 2, 3}));
  for (int seat = 1; seat <= 3; ++seat) {
    // If robot 3 is seated, it must be the fresh copy, not the record with 1000 chips.
    if (gs->_playersUIInfo[seat]->detail->userId == 3) {
      EXPECT_EQ(gs->_playersUIInfo[seat]->detail->chip, 900000);
    }
  }
}

TEST_F(SetupTest, RobotsWhoLostChipsDropOutAndFreshCopiesTakeTheirPlaces) {
  GS* gs = BootWith(R"([{"id":1,"chip":800000},{"id":2,"chip":800000},{"id":3,"chip":800000}])");
  gs->LoadGameWithTableInfo(7);
  ASSERT_EQ(gs->_playersUIInfo.size(), 4u);
  auto poor = gs->_playersUIInfo[1]->detail;
  poor->chip -= 100000;  // chips paid at the table change the roster record itself
  // The robot now has 700000, below the 750000 that five boots come to at index 7. Two ids remain,
  // so the three entries are appended again and the roster grows from 3 to 6.
  gs->LoadGameWithTableInfo(7);
  ASSERT_EQ(gs->_playersUIInfo.size(), 4u);
  // Compares records, not ids: a fresh copy of the same robot may well take the seat.
  for (auto& o : gs->_playersUIInfo) EXPECT_NE(o->detail, poor);
  EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 6u);
  // The record stays in the roster and still qualifies at a lower boot.
  gs->LoadGameWithTableInfo(0);
  EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 6u);
}

TEST_F(SetupTest, TheMoveToPlayCountsAGameAndLoadsPlayAfterOneToOneAndAHalfSeconds) {
  // An empty scene is enough: only the time of the switch matters here, not the play screen.
  eng::Engine::get().register_scene("Play", [](eng::Node*) {});
  GS* gs = BootWith(R"([{"id":1,"chip":900000},{"id":2,"chip":900000},{"id":3,"chip":900000}])");
  auto* quest = eng::Engine::get().root()->create_child("Q")->add<gstest::QuestSpy>();
  auto* overlay = eng::Engine::get().root()->create_child("P")->add<gstest::PreloaderSpy>();
  gs->_tableInfo->gameVarient = Varient::Quick;
  const double t0 = eng::Engine::get().now();
  gs->LoadGameWithTableInfo(2);
  ASSERT_EQ(quest->calls.size(), 1u);
  EXPECT_EQ(quest->calls[0].type, QuestType::PlayGame);
  EXPECT_EQ(quest->calls[0].value, 1);
  EXPECT_EQ(quest->calls[0].variant, Varient::Quick);
  EXPECT_EQ(overlay->calls, std::vector<bool>{true});
  // Just short of one second the move must not have happened; the check further down allows 1.5
  // seconds plus three frames of slack.
  step_seconds(0.98);
  EXPECT_NE(eng::Engine::get().scene_name(), "Play");
  RunUntilScene("Play", 1.0);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Play");
  EXPECT_LE(eng::Engine::get().now() - t0, 1.5 + 3 * eng::kFrameSeconds);

  // Another table with the same occupants: no seat is chosen afresh.
  auto same = gs->_playersUIInfo;
  // One chip would fail the five-boot rule at any boot, so keeping this seat shows that the rule
  // is skipped.
  same[1]->detail->chip = 1;  // robots' chips are not checked on this path
  gs->LoadGameWithExistingTableInfo(5, same);
  EXPECT_EQ(gs->_tableInfo->boot_amount, 50000);
  EXPECT_EQ(gs->_playersUIInfo, same);
  // Playing on with the same occupants counts as another game.
  EXPECT_EQ(quest->calls.size(), 2u);
}

TEST_F(SetupTest, RosterThatCannotSeatThreeRobotsEndsTheSetup) {
  // Registered so that staying off the play screen can only come from setup giving up, not from a
  // missing scene.
  eng::Engine::get().register_scene("Play", [](eng::Node*) {});
  struct Case {
    const char* what;
    std::string roster;
    size_t roster_after;  // roster size once setup gave up
  };
  // Text that yields no records leaves the roster empty even after the refill. The other rosters
  // have three entries and end at 6: one refill is tried, it brings no new qualifying id, and
  // setup stops instead of refilling forever. A robot with 750000 has exactly five boots, which is
  // too poor.
  const Case cases[] = {
      {"not JSON", "[{\"id\": 1, \"chip\": ", 0},
      {"not an array", R"({"id":1,"chip":900000})", 0},
      {"all too poor", R"([{"id":1,"chip":750000},{"id":2,"chip":750000},{"id":3,"chip":10}])", 6},
      {"two ids only", R"([{"id":1,"chip":900000},{"id":2,"chip":900000},{"id":2,"chip":900000}])", 6},
      {"third id is the user's", R"([{"id":1,"chip":900000},{"id":2,"chip":900000},{"id":0,"chip":900000}])",
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GS* gs = BootWith(c.roster);
    auto* overlay = eng::Engine::get().root()->create_child("P")->add<gstest::PreloaderSpy>();
    auto* quest = eng::Engine::get().root()->create_child("Q")->add<gstest::QuestSpy>();
    eng::log::take_captured();
    gs->LoadGameWithTableInfo(7);
    EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), c.roster_after);
    EXPECT_FALSE(eng::log::take_captured().empty());
    // The overlay goes up first and must come down again, or it would stay over the screen the
    // user remains on.
    EXPECT_EQ(overlay->calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(quest->calls.empty());
    ASSERT_EQ(toasts_->shown.size(), 1u);
    EXPECT_EQ(toasts_->shown[0].first, "Could not set up the table. Please try again later.");
    // Twice the longest wait of a successful move, so a late scene change would show.
    step_seconds(3);
    EXPECT_NE(eng::Engine::get().scene_name(), "Play");
    EXPECT_TRUE(gs->alive());
    NewProcess();
    eng::Engine::get().register_scene("Play", [](eng::Node*) {});
  }
}

TEST_F(SetupTest, ShippedRosterSeatsATableAtTheLargestBoot) {
  std::string text;
  ASSERT_TRUE(eng::read_file(eng::Paths::asset("robots.json"), eng::limits::kRoster, text));
  auto doc = nlohmann::json::parse(text);
  ASSERT_TRUE(doc.is_array());
  std::set<int64_t> rich;
  bool some_quoted = false;
  for (auto& e : doc) {
    ASSERT_TRUE(e.contains("id") && e.contains("chip"));
    some_quoted |= e["chip"].is_string();
    // The strings in this roster must start with a number: stoll throws on the inner quotes that
    // the roster reader accepts.
    int64_t chip =
        e["chip"].is_string() ? std::stoll(e["chip"].get<std::string>()) : e["chip"].get<int64_t>();
    // Id 0 is left out because it is the user's, and a set keeps repeated ids from counting twice
    // towards the three robots needed.
    if (e["id"].get<int64_t>() != 0 && chip > 750000) rich.insert(e["id"].get<int64_t>());
  }
  EXPECT_GE(rich.size(), 3u);
  EXPECT_TRUE(some_quoted);

  // The state reads the same file by itself, and even robots who all lost at
  // the top table are replaced by one refill.
  GS* gs = Boot();
  const size_t n = gs->myProfile.RoboPlayerDetails.size();
  EXPECT_EQ(n, doc.size());
  EXPECT_EQ(GS::RosterIds(gs->BaseXmlFile).size(), doc.size());
  // With no chips left, none of the loaded records qualifies, so all three robots must come from
  // the refill, which doubles the roster.
  for (auto& r : gs->myProfile.RoboPlayerDetails) r->chip = 0;
  gs->LoadGameWithTableInfo(7);
  EXPECT_EQ(gs->_playersUIInfo.size(), 4u);
  EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 2 * n);
  for (int seat = 1; seat <= 3; ++seat) EXPECT_GT(gs->_playersUIInfo[seat]->detail->chip, 750000);
}

}  // namespace
