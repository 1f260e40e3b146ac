// The art of the free-chips popup (its panel, its picture, the watch
// button's sign) and of the house adverts (the full-window backdrop, the
// interstitial's panel and tag, the video's frame, the banner strip): "UI/"
// names of kit::GamePictures(). RegisterArt calls it after the lobby's
// pictures; nothing is drawn until a screen shows it.
#pragma once

namespace eng::desktop {

void RegisterAdsArt();

}  // namespace eng::desktop
