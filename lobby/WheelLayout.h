// The daily wheel's layout settings, shared by the wheel's controller and the
// art that paints the prizes on its segments.
#pragma once
#include <array>
#include <cstdint>

// Chips of each segment; segment k is centred at 45k degrees of the wheel's
// rotation. A new player holds 50,000 and a chip box pays 2,000 to 5,000.
inline constexpr std::array<int32_t, 8> kWheelPrizes{1000, 2500, 5000, 1500, 10000, 2000, 3000, 7500};

// The wheel, its rim, pointer and hub are shown at this scale of their
// listed sizes (the daily screen's wheel area), and drawn at it.
inline constexpr float kWheelShownScale = 0.78f;
