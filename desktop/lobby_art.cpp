// The lobby's pictures; see lobby_art.h.
#include "desktop/lobby_art.h"

namespace eng::desktop {

void RegisterLobbyArt() {}

}  // namespace eng::desktop
