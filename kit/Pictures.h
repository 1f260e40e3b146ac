// The one list of the game's pictures of "UI/" by name, with the size (in
// canvas units) the screens draw them at. The desktop art draws every one
// in full; the headless art registers a tiny stand-in for each, so a name
// missing from either is caught by a test rather than by a blank button.
// (Cards/, Avatar/ and MagicBox/ are named by their own rules: card codes,
// "U_" + robot id, "Box0".."Box7".)
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kit {

struct PictureName {
  std::string_view name;
  eng::Vec2 size;  // as laid out; the art may draw finer
};

// Every "UI/" picture the game looks up.
std::span<const PictureName> GamePictures();

// The ids of the roster file's robots (GS::ReadRosterFile, GS::RosterIds),
// distinct and in file order: the "Avatar/" pictures are "U_" + id. A roster
// that gives no robots gives none, with a log line starting with who.
std::vector<int32_t> AvatarIds(std::string_view who);

}  // namespace kit
