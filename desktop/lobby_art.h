// The lobby's pictures: the splash, the daily wheel, the dashboard and the
// private-table popup, registered under "UI/" by the names of
// kit::GamePictures(). RegisterArt calls it after the table's pictures; a
// listed name it leaves out gets a placeholder there.
#pragma once

namespace eng::desktop {

void RegisterLobbyArt();

}  // namespace eng::desktop
