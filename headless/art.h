// The headless art: every picture the game looks up by name, as tiny
// bitmaps (2x2 of a telling colour), so a run with no window finds the same
// resources the desktop draws in full. "UI/gameIcon" and "UI/defaultPic" are
// real 64x64 pictures because the game writes them to disk as PNG files.
//
// Folders: "Cards/" (52 codes "L-2" .. "K-14"), "Avatar/" ("U_" + each robot
// id of assets/robots.json), "MagicBox/" (the chip box's frames "Box0".."Box7"),
// "UI/" (felt, cardBack, glow, dealer, bubble, panels, buttons, icons, ...).
#pragma once
#include <string>
#include <vector>

namespace eng {

// Registers all of the above in Resources; a missing or unreadable roster file
// only leaves "Avatar/" empty (with a log line).
void RegisterHeadlessArt();

// The robot ids of a roster text (a JSON array of objects with an "id"); ids
// that are not whole numbers are skipped. Empty (and *error) when it cannot be read.
std::vector<long long> RosterIds(const std::string& json_text, std::string* error = nullptr);

// The names registered under "UI/".
const std::vector<std::string>& HeadlessUiNames();

}  // namespace eng
