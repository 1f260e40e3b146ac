// The lobby's art: the splash, the daily wheel, the dashboard and the
// private-table popup ("UI/" names of kit::GamePictures() that the table does
// not draw), in the table's look. RegisterArt calls it after the table's
// pictures (a listed name left out gets a placeholder there); nothing is
// drawn until a screen shows it or the warm-up reaches it.
//
// The wheel: segment k is centred 45k degrees clockwise from 12 o'clock in
// the unturned picture, so a wheel node turned counter-clockwise by z shows
// segment floor((z + 22) / 45) mod 8 under the pointer at the top.
#pragma once
#include <array>

#include "platform/types.h"

namespace eng::desktop {

// Registers every lobby picture under "UI/" at the art's scale.
void RegisterLobbyArt();

// Its parts: the splash and the daily wheel (daily_art.cpp); the play cards
// and the icons of the dashboard (dashboard_art.cpp).
void RegisterDailyArt();
void RegisterDashboardArt();

// Base colour of each wheel segment, in segment order: warm and cool alternate.
inline const std::array<Color, 8> kWheelSegmentColours{
    Color{0.78f, 0.16f, 0.22f, 1},  // crimson
    Color{0.12f, 0.34f, 0.77f, 1},  // royal blue
    Color{0.94f, 0.55f, 0.10f, 1},  // orange
    Color{0.09f, 0.54f, 0.31f, 1},  // emerald
    Color{0.91f, 0.73f, 0.14f, 1},  // gold
    Color{0.48f, 0.19f, 0.75f, 1},  // violet
    Color{0.84f, 0.20f, 0.42f, 1},  // rose
    Color{0.05f, 0.55f, 0.62f, 1},  // teal
};

// Radii of the wheel picture in canvas units: its segments' plain band
// (between the hub and the coins) and the rim the frame covers.
inline constexpr float kWheelPlainInner = 76, kWheelPlainOuter = 108, kWheelRadius = 252;

}  // namespace eng::desktop
