// The game's "UI/" pictures; see Pictures.h.
#include "kit/Pictures.h"

#include <string>

#include <fmt/format.h>

#include "platform/files.h"
#include "table/GS.h"

namespace kit {

std::span<const PictureName> GamePictures() {
  static constexpr PictureName kPictures[] = {
      // The table.
      {"felt", {1280, 720}},
      {"cardBack", {86, 120}},
      {"white", {4, 4}},
      {"glow", {200, 120}},
      {"panel", {400, 300}},
      {"seatPanel", {180, 92}},
      {"bidPanel", {640, 300}},
      {"scorePanel", {900, 560}},
      {"resultPanel", {900, 560}},
      {"alertPanel", {640, 340}},
      {"button", {220, 64}},
      {"buttonRound", {80, 80}},
      {"toast", {600, 48}},
      {"focus", {100, 100}},
      {"coin", {48, 48}},
      {"dealer", {40, 40}},
      {"bubble", {120, 56}},
      {"banner", {560, 96}},
      {"iconBack", {64, 64}},
      {"iconScore", {64, 64}},
      {"iconSetting", {64, 64}},
      {"trump", {160, 220}},
      {"sparkle", {32, 32}},
      {"cardShade", {86, 120}},   // over a card that may not be played
      {"cardRaised", {86, 120}},  // over the raised card
      {"turnCue", {150, 32}},     // "Your turn" over the user's panel
      {"thinkLine", {56, 16}},    // under a robot's panel while it thinks
      {"thinkDot", {8, 8}},       // tinted: the turning one bright
      {"trickPile", {70, 96}},    // the last trick's pile
      {"gameIcon", {64, 64}},
      {"defaultPic", {64, 64}},
      // Shared by popups.
      {"buttonRed", {220, 64}},
      {"closeButton", {64, 64}},
      {"scrollBar", {8, 300}},
      {"sliderTrack", {520, 18}},
      {"sliderFill", {520, 18}},
      {"sliderHandle", {48, 48}},
      // The splash and the daily wheel.
      {"splashLogo", {640, 300}},
      {"splashBg", {1280, 720}},
      {"dailyTitle0", {560, 120}},  // first showing: "DAILY BONUS"
      {"dailyTitle1", {560, 120}},  // after collecting: "BONUS COLLECTED"
      {"wheel", {520, 520}},        // eight segments, segment k centred at 45k degrees
      {"wheelFrame", {580, 580}},   // the rim with its lights, does not turn
      {"wheelPointer", {64, 88}},   // at the top, pointing down at the winning segment
      {"wheelCentre0", {140, 140}},
      {"wheelCentre1", {140, 140}},
      {"spinButton0", {200, 72}},  // idle
      {"spinButton1", {200, 72}},  // spinning
      {"collectBox", {460, 240}},
      // The dashboard.
      {"lobbyBg", {1280, 720}},
      {"topBar", {1280, 96}},
      {"profileFrame", {84, 84}},
      {"chipIcon", {40, 40}},
      {"badge", {36, 36}},
      {"modeClassic", {250, 330}},
      {"modeQuick", {250, 330}},
      {"modePrivate", {250, 330}},
      {"iconQuest", {72, 72}},
      {"iconProfile", {72, 72}},
      {"iconLeaderboard", {72, 72}},
      {"iconShare", {72, 72}},
      {"iconRate", {72, 72}},
      {"iconMoreGames", {72, 72}},
      {"iconFreeChips", {72, 72}},
      {"iconChipBox", {96, 96}},
      // The private-table popup.
      {"privatePanel", {760, 480}},
      {"roundButton", {120, 72}},
      {"roundHighlight", {128, 80}},
      // The free-chips popup.
      {"freeChipsPanel", {640, 440}},
      {"freeChipsArt", {300, 170}},
      {"iconVideo", {44, 44}},
      // The house adverts (desktop/house_ads.h).
      {"adBackdrop", {1280, 720}},
      {"adPanel", {860, 440}},
      {"adScreen", {960, 540}},
      {"adBanner", {468, 60}},
      {"adTag", {184, 38}},
      // The quest popup.
      {"questPanel", {900, 640}},
      {"questPlaque", {340, 64}},  // behind the title
      {"questTray", {852, 460}},   // behind the list
      {"questTabOn", {280, 62}},   // the selected tab
      {"questTabOff", {280, 62}},  // the other
      {"questRow", {808, 70}},
      {"questRowReady", {808, 70}},  // finished, to be claimed
      {"questBarTrack", {300, 16}},
      {"questBarFill", {300, 16}},  // drawn whole; the fill amount crops it
      {"questClaim", {138, 52}},     // a finished quest
      {"questClaimOff", {138, 52}},  // still counting
      {"questClaimed", {138, 52}},
      {"questPlay", {56, 56}},  // the quests' kinds: play, win, video, share, daily bonus
      {"questWin", {56, 56}},
      {"questVideo", {56, 56}},
      {"questShare", {56, 56}},
      {"questDaily", {56, 56}},
  };
  return kPictures;
}

std::vector<int32_t> AvatarIds(std::string_view who) {
  std::vector<int32_t> ids = GS::RosterIds(GS::ReadRosterFile());
  if (ids.empty()) eng::log::warn(fmt::format("{}: no robots in the roster; no avatars", who));
  return ids;
}

}  // namespace kit
