// The headless art: every name the game looks up exists, the two pictures
// written to disk are real, and a bad roster only costs the avatars.
#include "headless/art.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/sprite.h"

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
  ASSERT_TRUE(eng::read_text(eng::Paths::asset("robots.json"), roster));
  auto ids = eng::RosterIds(roster);
  ASSERT_FALSE(ids.empty());
  for (long long id : ids) EXPECT_TRUE(eng::Resources::find("Avatar/", "U_" + std::to_string(id))) << id;
  EXPECT_FALSE(eng::Resources::load_all("MagicBox/").empty());
  for (const auto& name : eng::HeadlessUiNames()) EXPECT_TRUE(eng::Resources::find("UI/", name)) << name;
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

TEST(HeadlessArt, RosterIdsTolerateABadFile) {
  struct Case {
    const char* text;
    std::vector<long long> ids;
  };
  const Case cases[] = {
      {R"([{"id":101,"chip":"500000"},{"id":7,"chip":9}])", {101, 7}},
      {R"([{"id":"x"},{"chip":5},3,{"id":12}])", {12}},
      {R"({"id":1})", {}},
      {"[{\"id\":1", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::RosterIds(c.text), c.ids) << c.text;
}

}  // namespace
