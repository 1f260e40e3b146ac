// The lobby scene "Dashboard": its template (node tree) and the private-table
// popup it opens. Landscape 1280x720 canvas, origin in the middle, y up.
//
// Node paths, relative to the scene root (eng::Engine::get().scene()):
//
//   Dashboard                          DashboardUI + KeyFocus (mode cards, then the icons; ClassicBtn first)
//     Background                       the lobby picture
//     TopBar
//       profileBtn                     TAP: "profile"
//         profilePic                   `profilePic`
//         Frame
//       userName                       `userName`
//       ChipIcon
//       userChip                       `userChip`, the balance through GS.FormatNumber
//       bonusBtn                       TAP: "bonus" (`bonusBtn`, off while the box is closed)
//         MagicBox                     MagicBox, its `img`: "MagicBox/Box0" at rest, the frames looping while open
//         bonus_txt                    `bonus_txt`: the countdown ("01:00") or "Collect Coins"
//         CollectBonusCoins            TAP: "bonus" (`CollectBonusCoins`, shown while the box is open)
//       freechipBtn                    TAP: "freechip"
//         Icon
//       settingBtn                     TAP: "setting"
//     Modes
//       Centre                         the mode cards' reference (`PlayBtnCell._rect`)
//       QuickBtn ClassicBtn PrivateBtn TAP: play option 1, 0, 2; each a PlayBtnCell
//         Rounds Boot                  its rounds and the automatic stake (the card's picture names the mode)
//     Icons
//       questBtn                       TAP: "quest"
//         Badge                        shown while quests wait to be claimed
//           questCountText             `questCountText`
//         Caption
//       leaderboardBtn shareBtn rateBtn moregameBtn   TAP: "leaderboard", "share", "rate", "moregame"
//         Caption
//     _coinBlastParticle               `_coinBlastParticle`, at the balance
//     privateTableUI                   PrivateUI, made from GS.PrivateTable (below)
//     questUI                          QuestPopupUI, made from GS.QuestPopup (lobby/QuestPopupUI.h)
//     Alert                            AlertUI popups (lobby/AlertUI.h)
//     freeCoinsUI                      the free-chips popup, made from GS.FreeChips (lobby/EarnFreeChips.h)
//   Preloader                          the scene's loading overlay
//
// The private-table popup, under Dashboard:
//
//   privateTableUI                     PrivateUI + KeyFocus (rounds, slider, playBtn first; back closes)
//     Dim                              takes every tap under the popup
//     popup                            `popup`, the panel
//       Title RoundsCaption StakeCaption
//       Rounds
//         playModes0 .. playModes3     `playModes`, the highlights
//         Rounds1 Rounds3 Rounds4 Rounds5   TAP: that many rounds
//       Stake/Coin, Stake/betValueTxt  `betValueTxt`
//       betSlider                      `betSlider`: Track (press or drag), Track/Groove, Track/Fill, Handle
//       Low High                       the slider's ends
//       playBtn                        TAP: "play"
//     closeBtn                         TAP: "close" (the back key too)
#pragma once
#include "platform/node.h"

// Fills a scene root with the lobby screen and its controller; sets
// GS.PrivateTable and GS.QuestPopup to the private-table and quest popups'
// templates when nobody set others.
void BuildDashboardScene(eng::Node* scene_root);
