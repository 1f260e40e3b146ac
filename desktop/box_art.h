// The chip box's frames, "MagicBox/Box0".."Box7" (96 x 96 units): a
// treasure chest in the table's wood and gold. Box0 is the chest at rest,
// shut, as the dashboard shows it while the box counts down; looped, the
// eight frames make one beat of the open box (its lid lifts on a spill of
// light and coins and drops back, a glint runs along its rim, sparkles
// twinkle round it), played about four times a second.
#pragma once

namespace eng::desktop {

// Registers the frames, drawn when first shown or by the warm-up.
void RegisterBoxArt();

}  // namespace eng::desktop
