// The headless art: every name the game looks up exists, no "UI/" name
// outside the one list, the two pictures written to disk are real, and a bad
// roster only costs the avatars.
#include "headless/art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit/Pictures.h"
#include "platform/files.h"
#include "platform/sprite.h"
#include "table/GS.h"

namespace {

TEST(HeadlessArt, EveryFolderHasItsNames) {
  eng::Resources::clear();
  eng::RegisterHeadlessArt();
  auto cards = eng::Resources::load_all("Cards/");
  ASSERT_EQ(cards.size(), 52u);
  for (char suit : {'L', 'S', 'F', 'K'})
    for (int rank = 2; rank <= 14; ++rank) {
      const std::string code = std::string(1, suit) + "-" + std::to_string(rank);
      auto s = eng::Resources::find("Cards/", code);
      ASSERT_TRUE(s) << code;
      ASSERT_TRUE(s->bitmap);
      EXPECT_EQ(s->bitmap->rgba.size(), size_t(s->bitmap->width * s->bitmap->height * 4));
    }
  std::string roster;
  ASSERT_TRUE(eng::read_file(eng::Paths::asset("robots.json"), eng::limits::kRoster, roster));
  auto ids = GS::RosterIds(roster);
  ASSERT_FALSE(ids.empty());
  for (int32_t id : ids) EXPECT_TRUE(eng::Resources::find("Avatar/", "U_" + std::to_string(id))) << id;
  EXPECT_EQ(eng::Resources::load_all("Avatar/").size(), ids.size());
  EXPECT_FALSE(eng::Resources::load_all("MagicBox/").empty());

  std::set<std::string> listed;
  for (const auto& p : kit::GamePictures()) {
    EXPECT_TRUE(listed.insert(std::string(p.name)).second) << "listed twice: " << p.name;
    EXPECT_GT(p.size.x, 0) << p.name;
    EXPECT_GT(p.size.y, 0) << p.name;
    auto s = eng::Resources::find("UI/", std::string(p.name));
    EXPECT_TRUE(s && s->bitmap) << p.name;
  }
  for (const auto& s : eng::Resources::load_all("UI/"))
    EXPECT_TRUE(listed.count(s->name)) << "not listed: " << s->name;

  for (const char* big : {"gameIcon", "defaultPic"}) {
    auto s = eng::Resources::find("UI/", big);
    ASSERT_TRUE(s && s->bitmap);
    EXPECT_EQ(s->bitmap->width, 64);
    EXPECT_EQ(s->bitmap->height, 64);
    // It survives the trip through PNG, as the game writes it.
    auto back = eng::png::decode(eng::png::encode(*s->bitmap));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, s->bitmap->rgba);
  }
}

// The avatars are named after the roster's ids as the game seats them.
TEST(HeadlessArt, AvatarIdsOfABadRoster) {
  struct Case {
    const char* text;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {R"([{"id":101,"chip":"500000"},{"id":7,"chip":9}])", {101, 7}},
      {R"([{"id":"x","chip":1},{"chip":5},3,{"id":12,"chip":2},{"id":13}])", {12}},  // no chip: no robot
      {R"([{"id":"44","chip":1},{"id":44,"chip":1},{"id":5,"chip":1}])",
       {44, 5}},                                                      // text as the game reads it; once
      {R"([{"id":99999999999,"chip":1},{"id":-3,"chip":1}])", {-3}},  // past 32 bits: no such robot
      {R"({"id":1})", {}},
      {"[{\"id\":1", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GS::RosterIds(c.text), c.ids) << c.text;
}

}  // namespace
