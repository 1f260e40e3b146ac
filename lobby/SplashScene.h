// The splash scene "Splash": the logo on its background and, when the daily
// bonus is due, the daily bonus screen with its wheel. Landscape 1280x720
// canvas, origin in the middle, y up; positions below are local.
//
// Node paths, relative to the scene root (eng::Engine::get().scene()):
//
//   Splash                             SplashUI; KeyFocus (Enter: spinBTN, then
//                                        collectBtn, then skipBtn; back: skip once offered)
//     Bg                               splashBg
//     logoObj                          `logoObj`, the logo group (opacity)
//       Logo                           splashLogo
//     DailyBonus                       DailyBonusUI (`_rect`), at (0, -40), scale 0 until shown
//       WheelArea                      the wheel's parts, scaled to the canvas
//         WheelFrame                   the rim (does not turn)
//         Wheel                        DailyWheel; turns (rotation_z), segment k at 45k degrees
//         WheelPointer                 at the top, over the winning segment
//         spinCenterTxt                `spinCenterTxt`, the pulsing hint on the centre
//           prizeImg                   `prizeImg`: `prizes[0]`, then `prizes[1]`
//       spinBTN                        TAP: spin (`spinBTN`; its picture `spinBtn` says "SPIN")
//       TitleSlot                      anchor of the title's drop
//         daily_bonus_title            `daily_bonus_title`, y 550 -> 200
//           _titleImg                  `_titleImg`: `daily_bonus_offer_text[0]`, then [1]
//       BoxSlot                        anchor of the collect box
//         CollectBox                   `CollectBox`, y -550 -> -113 -> -550
//           Title                      "YOU WON"
//           mybonusChips               `mybonusChips`, "2,500 COINS"
//           collectBtn                 TAP: CollectAndHide
//       OptionsSlot                    anchor of the options panel
//         options                      `options` (inactive until the second showing), y 550 -> 0
//           Text                       the come-back line
//           skipBtn                    TAP: "skip" (continue to the lobby)
//     coinPrefab                       `coinPrefab`, the coin burst over the collect box
//   Preloader                          the scene's loading overlay (BuildPreloader)
//
// Every tappable node has raycast set and a Button component.
#pragma once
#include "platform/node.h"

// Fills a scene root with the splash and its controllers.
void BuildSplashScene(eng::Node* scene_root);
