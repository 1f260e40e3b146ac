// The quest popup's art ("UI/quest..." names of kit::GamePictures()): the
// panel with its title plaque and the list's tray, the two tabs, the rows
// (counting and ready to claim), the progress bar's track and fill, the
// claim button in its three states and the pictures of the quests' kinds,
// in the table's look. RegisterArt calls it beside the lobby's; nothing is
// drawn until the popup shows it or the warm-up reaches it.
#pragma once

namespace eng::desktop {

void RegisterQuestArt();

}  // namespace eng::desktop
