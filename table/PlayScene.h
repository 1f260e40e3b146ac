// The play scene "Play": its template (node tree) and the card view template.
// Landscape 1280x720 canvas, origin in the middle, y up. The user sits at the
// bottom, seat 1 on the right, seat 2 at the top, seat 3 on the left.
//
// Node paths, relative to the scene root (eng::Engine::get().scene()):
//
//   Play                               PlayUI + DistributUI + PlayCues (PlayCues.h) + the
//                                      screen's KeyFocus (PlayKeys.h)
//     Table                            the felt (`table`), blinks on the user's turn
//     TrumpCard                        decoration: a big spade ace that lands under the pot
//     Pot                              `betCoinRef`; the pot
//       Value                          `TableBootvalue`
//     Banner                           `GameStartLabel`, under the deck and the cards
//       Text                           `GameStartTime`
//     Deck                             `backCardRef[0]`
//       Pile0 Pile1 Pile2              `deckCard`
//       Top                            the deck picture
//     Seat0 .. Seat3                   seat panels at `backCardRef[1 + s]`; Seat2 is `player2Pos`
//       Glow                           `glowimages[s]` (active = this seat's turn)
//       Pic Name Chips                 `player_profile`, `player_name`, `player_chip`
//       Bid                            `player_bid`, "made/bid"
//       Dealer                         `DealerTag` (scale 1 = dealer)
//       TurnCue/Text                   Seat0 only: "Your turn", active while the user must bid or play
//       Thinking/Dot0 .. Dot2          Seats 1..3: the turning dot, active while the robot thinks
//     Tricks                           `DeckcardParent`: the trick's card views, named by code
//     Hand                             `UserCardParent`: the user's card views in slot order,
//       <code> ...                       named by card code ("L-5", "K-14"); TAP / ENTER / DRAG
//     Flying                           `TempCardParent`: deal flyers and coins
//     RoundText                        `roundText`
//     BackBtn                          TAP: "back" (leave prompt)
//     ScoreBtn                         TAP: "score"
//     SettingBtn                       TAP: "setting"
//     Bubble0 .. Bubble3               `BidLabel[s]`
//       Text                           `BidText[s]`
//     LastTrick                        the last trick's pile (active once a trick of the round
//       Pile Text                        is collected); PRESS shows LastTrickView, RELEASE hides it
//     LastTrickView                    the last trick, in the order played (active while held)
//       Title, Won0 .. Won3            the winner's glow (one active)
//       Card0 .. Card3, Name0 .. Name3 the cards and their players' names
//     BidLayer                         BidSelectUI (`_rectTrans`, scale 1 only while the user bids)
//       BidPanel                       `Bid_Selection`, slides from x = 850 to x = 0
//         Bid1 .. Bid13                TAP: bid 1..13 (bidButtons 0..12; Bid13 needs the "K-14")
//         Bid0                         TAP: bid 0, the nil bid (bidButtons 13)
//     Scorecard                        ScoreUI (scale 1 while shown)
//       Canvas                         `scoreCanvas`, takes touches only while open; KeyFocus
//         Header/Profile/Name0..3, Pic0..3   ScorecardProfileCell
//         Row0 .. Row5/T0 .. T4        `_scoreList` (rounds 1..5, total)
//         CloseBtn                     TAP: "scoreclose" (`_closeBtn`), greyed while not pressable
//         Continue                     TAP: `_continueObj`, next round or the result
//           FootLine                   `_bottomTitle`
//     Result                           WinUI (`rectTrans`, scale 1 when open)
//       UI                             `_UI`; KeyFocus
//         Spark0 Spark1                `winParticles`
//         Cells/List/Line0 .. Line3    SoloWinCell lines by seat:
//           Glow Particles Pic Name Chips Total
//         ContinueBtn                  TAP: another table, same players and stake (Enter)
//         ExitBtn                      TAP: back to the lobby (the back key)
//     Alert                            AlertUI popups made from GS.alertPrefeb; KeyFocus
//       Popup/Title, Popup/Msg
//       Popup/Btn0 .. Popup/Btn8       TAP: the shown buttons ("no", "leave", "no", "free", ...)
//
// Every tappable node has raycast set and a Button component (LastTrick has
// raycast and its own press and release, no Button). The felt, the pot, the
// deck, the seat panels, the bubbles, the last trick's view and the cards in
// Tricks and Flying take no touches (blocks_pointer false). A card of the hand
// may draw a second picture over its face (CardVeil, PlayCues.h). The keyboard (kit/KeyFocus.h)
// talks to Play's KeyFocus (table/PlayKeys.h), or to the open scorecard's,
// result's or alert's, whose buttons it cycles.
#pragma once
#include "platform/node.h"

// Fills a scene root with the play screen and its controllers.
void BuildPlayScene(eng::Node* scene_root);
// `CardPrefeb`: a card view (ImageView showing the back, Animator, Button,
// SoundPlayer, CardCell) under parent; returns its node. A card of the hand
// gains a sixth part, the ImageView of CardVeil, when it first shows a look.
inline constexpr size_t kCardViewParts = 5;
eng::Node* MakeCardView(eng::Node* parent);
