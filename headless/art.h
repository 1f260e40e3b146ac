// The headless art: every picture the game looks up by name, as tiny
// bitmaps (2x2 of a telling colour), so a run with no window finds the same
// resources the desktop draws in full. "UI/gameIcon" and "UI/defaultPic" are
// real 64x64 pictures because the game writes them to disk as PNG files.
//
// Folders: "Cards/" (52 codes "L-2" .. "K-14"), "Avatar/" ("U_" + each robot
// id of assets/robots.json), "MagicBox/" (the chip box's frames "Box0".."Box7"),
// "UI/" (every name of kit::GamePictures(), and only those).
#pragma once

namespace eng {

// Registers all of the above in Resources; a missing or unreadable roster file
// only leaves "Avatar/" empty (with a log line).
void RegisterHeadlessArt();

}  // namespace eng
