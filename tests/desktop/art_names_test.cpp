// The desktop art against the one list of picture names: every listed name
// is registered and draws, nothing outside the list is registered under
// "UI/", and the names still without a drawing get a placeholder of the
// listed size, all named in a single log line.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <set>
#include <string>

#include "desktop/art.h"
#include "kit/Pictures.h"
#include "platform/files.h"
#include "platform/sprite.h"

namespace {

TEST(DesktopArt, DrawsEveryListedPictureAndNoOther) {
  if (!TTF_WasInit()) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  eng::Resources::clear();
  eng::log::take_captured();
  eng::desktop::RegisterArt(1);
  std::vector<std::string> placeholder_lines;
  for (const auto& line : eng::log::take_captured())
    if (line.find("placeholders") != std::string::npos) placeholder_lines.push_back(line);
  ASSERT_LE(placeholder_lines.size(), 1u);
  const std::string placeholders = placeholder_lines.empty() ? "" : placeholder_lines[0];

  std::set<std::string> listed;
  for (const auto& p : kit::GamePictures()) {
    const std::string name(p.name);
    listed.insert(name);
    auto s = eng::Resources::find("UI/", name);
    ASSERT_TRUE(s) << name;
    eng::desktop::EnsureBitmap(*s);
    ASSERT_TRUE(s->bitmap) << name;
    EXPECT_GT(s->bitmap->width, 0) << name;
    const bool placeholder = placeholders.find(" " + name + ",") != std::string::npos ||
                             placeholders.ends_with(" " + name);
    if (placeholder) {
      EXPECT_EQ(s->bitmap->width, std::max(4, static_cast<int>(p.size.x))) << name;
      EXPECT_EQ(s->bitmap->height, std::max(4, static_cast<int>(p.size.y))) << name;
    }
  }
  for (const auto& s : eng::Resources::load_all("UI/")) EXPECT_TRUE(listed.count(s->name)) << "not listed: " << s->name;
  eng::Resources::clear();
}

}  // namespace
