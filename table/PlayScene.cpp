// The play screen's template: builds the node tree listed in PlayScene.h and
// hands every controller its fields. Layout in canvas units (1280x720, origin
// in the middle, y up).
#include "table/PlayScene.h"

#include <string>
#include <vector>

#include "bidding/BidSelectUI.h"
#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/AlertUI.h"
#include "lobby/Preloader.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "scoring/ScoreUI.h"
#include "scoring/WinUI.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/PlayCues.h"
#include "table/PlayKeys.h"
#include "table/PlayUI.h"

using eng::Node;
using eng::Vec3;

namespace {

constexpr eng::Vec2 kCardSize{86, 120};
// Seat panels: user bottom left, seat 1 right, seat 2 top, seat 3 left.
constexpr Vec3 kSeatPos[4] = {{-520, -175, 0}, {520, 30, 0}, {0, 272, 0}, {-520, 30, 0}};
constexpr Vec3 kSeat2BannerPos{-250, 272, 0};
constexpr Vec3 kBubblePos[4] = {{-330, -175, 0}, {520, 118, 0}, {190, 272, 0}, {-520, 118, 0}};
constexpr Vec3 kTrickPos[4] = {{0, -95, 0}, {105, 0, 0}, {0, 95, 0}, {-105, 0, 0}};
// Clear of the top seat's trick card below it and of the top panel above.
constexpr Vec3 kPotPos{0, 182, 0};
constexpr float kHandY = -290;
constexpr float kHandLeft = -420, kHandStep = 70;

eng::SpritePtr& CardBackSprite() {
  static eng::SpritePtr back;
  return back;
}

// --- Scorecard header and result list templates ---------------------------

Node* BuildScoreProfile(Node* parent) {
  Node* root = kit::Box(parent, "Profile", {0, 0, 0}, {860, 110});
  auto* cell = root->add<ScorecardProfileCell>();
  for (int s = 0; s < 4; ++s) {
    float x = -150 + 175.f * s;
    std::string pic = "Pic" + std::to_string(s), name = "Name" + std::to_string(s);
    cell->userImg[s] = kit::Picture(root, pic, {x, 18, 0}, {60, 60}, nullptr);
    cell->userNametxt[s] = kit::Label(root, name, {x, -34, 0}, {170, 30}, "", 20, kit::kGold, true);
  }
  return root;
}

Node* BuildWinList(Node* parent) {
  Node* root = kit::Box(parent, "List", {0, 0, 0}, {820, 400});
  auto* cell = root->add<SoloWinCell>();
  for (int s = 0; s < 4; ++s) {
    std::string line = "Line" + std::to_string(s);
    Node* l = kit::Box(root, line, {0, 150 - 98.f * s, 0}, {800, 88});
    cell->winGlowImg[s] = kit::Picture(l, "Glow", {0, 0, 0}, {830, 96}, "glow", kit::kGold);
    cell->winGlowImg[s]->node()->set_active(false);
    kit::Picture(l, "Bg", {0, 0, 0}, {800, 84}, "seatPanel");
    Node* p = kit::Box(l, "Particles", {0, 0, 0}, {800, 84});
    cell->winParticles[s] = p->add<eng::ParticleEmitter>();
    cell->winParticles[s]->color = kit::kGold;
    cell->profileImgs[s] = kit::Picture(l, "Pic", {-340, 0, 0}, {68, 68}, nullptr);
    cell->userNames[s] = kit::Label(l, "Name", {-140, 0, 0}, {300, 40}, "", 26, eng::Color::white(), true);
    cell->totalPoint[s] = kit::Label(l, "Total", {90, 0, 0}, {160, 40}, "", 26, kit::kGold);
    cell->chips[s] = kit::Label(l, "Chips", {290, 0, 0}, {200, 40}, "", 26);
  }
  return root;
}

}  // namespace

// --- Card view -------------------------------------------------------------

Node* MakeCardView(Node* parent) {
  Node* n = parent->create_child("Card");
  n->reserve_components(kCardViewParts + 1);  // and the veil, should it join the hand
  n->size = kCardSize;
  n->raycast = true;
  auto* img = n->add<eng::ImageView>();
  img->sprite = CardBackSprite();
  auto* anim = n->add<eng::Animator>();
  auto* btn = n->add<eng::Button>();
  auto* sound = n->add<eng::SoundPlayer>();
  n->add<CardCell>(img, anim, btn, sound);
  return n;
}

// --- The screen ------------------------------------------------------------

void BuildPlayScene(Node* scene_root) {
  CardBackSprite() = kit::UISprite("cardBack");

  Node* play = kit::Box(scene_root, "Play", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});

  // Table surface.
  eng::ImageView* felt = kit::Picture(play, "Table", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}, "felt");

  // Low enough that at eight times its size (and the elastic shrink's
  // overshoot) the emblem is whole on screen from its first frame.
  Node* trump =
      kit::Picture(play, "TrumpCard", {0, 100, 0}, {44, 60}, "trump", eng::Color{1, 1, 1, 0.35f})->node();

  // Pot.
  Node* pot = kit::Picture(play, "Pot", kPotPos, {190, 46}, "panel", eng::Color{1, 1, 1, 0.9f})->node();
  kit::Picture(pot, "Coin", {-70, 0, 0}, {34, 34}, "coin");
  eng::Text* potValue = kit::Label(pot, "Value", {14, 0, 0}, {150, 40}, "0", 24, kit::kGold, true);

  // Start banner, under the deck and the cards: it closes as the first card
  // leaves the deck, and that card is on top of it.
  Node* banner = kit::Picture(play, "Banner", {0, 0, 0}, {560, 86}, "banner")->node();
  banner->local_scale = {1, 0, 1};
  // Kept to the ribbon's body, clear of its folded ends.
  eng::Text* bannerTxt = kit::Label(banner, "Text", {0, 3, 0}, {430, 60}, "", 28, eng::Color::white(), true);

  // Deck.
  Node* deck = kit::Box(play, "Deck", {0, 0, 0}, kCardSize);
  std::array<Node*, 3> piles{};
  for (int i = 0; i < 3; ++i) {
    std::string nm = "Pile" + std::to_string(i);
    piles[i] = kit::Picture(deck, nm, {-6.f + 3 * i, 6.f - 3 * i, 0}, kCardSize, "cardBack")->node();
    piles[i]->set_active(false);
  }
  Node* deckTop = kit::Picture(deck, "Top", {3, -3, 0}, kCardSize, "cardBack")->node();
  deckTop->local_scale = {0, 0, 0};

  PlayUI* ui = play->add<PlayUI>();
  DistributUI* dist = play->add<DistributUI>();
  // After PlayUI: its Update reads the blink PlayUI's sets in the same frame.
  PlayCues* cues = play->add<PlayCues>();
  cues->shade = kit::UISprite("cardShade");
  cues->raised = kit::UISprite("cardRaised");

  // Seats.
  std::array<eng::ImageView*, 4> glow{}, pic{}, dealerTag{};
  std::array<eng::Text*, 4> nameTxt{}, chipTxt{}, bidTxt{};
  std::array<Node*, 4> seats{};
  for (int s = 0; s < 4; ++s) {
    std::string nm = "Seat" + std::to_string(s);
    Node* seat = kit::Box(play, nm, kSeatPos[s], {220, 92});
    seats[s] = seat;
    glow[s] = kit::Picture(seat, "Glow", {0, 0, 0}, {252, 124}, "glow", kit::kGold);
    glow[s]->node()->set_active(false);
    kit::Picture(seat, "Bg", {0, 0, 0}, {220, 92}, "seatPanel");
    pic[s] = kit::Picture(seat, "Pic", {-68, 0, 0}, {72, 72}, nullptr);
    nameTxt[s] = kit::Label(seat, "Name", {38, 24, 0}, {136, 28}, "", 20, eng::Color::white(), true);
    chipTxt[s] = kit::Label(seat, "Chips", {38, 0, 0}, {136, 24}, "", 18, kit::kGold);
    bidTxt[s] =
        kit::Label(seat, "Bid", {38, -25, 0}, {136, 26}, "00/00", 20, eng::Color::rgba8(170, 230, 255), true);
    // On the panel's top corner towards the table, clear of the name's
    // letters and of the window's edge (the right seat's on its left).
    dealerTag[s] = kit::Picture(seat, "Dealer", {s == 1 ? -102.f : 102.f, 50, 0}, {34, 34}, "dealer");
    dealerTag[s]->node()->local_scale = {0, 0, 0};
    if (s == 0) {
      // The user's turn, on a tab over the panel: clear of the toasts above the hand.
      Node* cue = kit::Picture(seat, "TurnCue", {-20, 62, 0}, {150, 32}, "turnCue")->node();
      kit::Label(cue, "Text", {0, 1, 0}, {140, 28}, "Your turn", 20, kit::kDark, true);
      cue->set_active(false);
      cues->turnCue = cue;
    } else {
      // A robot thinking: a dot turning along a short line under its panel.
      Node* line = kit::Picture(seat, "Thinking", {0, -57, 0}, {56, 16}, "thinkLine")->node();
      for (int k = 0; k < 3; ++k) {
        std::string dot = "Dot" + std::to_string(k);
        cues->dots[s][k] = kit::Picture(line, dot, {-14.f + 14 * k, 0, 0}, {8, 8}, "thinkDot");
      }
      line->set_active(false);
      cues->thinking[s] = line;
    }
  }

  // Card containers: at the origin, unscaled, so local units are canvas units.
  Node* tricks = kit::Box(play, "Tricks", {0, 0, 0}, {0, 0});
  Node* hand = kit::Box(play, "Hand", {0, 0, 0}, {0, 0});
  Node* flying = kit::Box(play, "Flying", {0, 0, 0}, {0, 0});

  // Corner buttons and the round counter.
  Node* backBtn = kit::LabelButton(play, "BackBtn", {-595, 315, 0}, {64, 64}, "iconBack", "", 0, [] {
                    if (PlayUI::Inst) PlayUI::Inst->onPlayingScreenButtonclick("back");
                  })->node();
  Node* scoreBtn = kit::LabelButton(play, "ScoreBtn", {-520, 315, 0}, {64, 64}, "iconScore", "", 0, [] {
                     if (PlayUI::Inst) PlayUI::Inst->onPlayingScreenButtonclick("score");
                   })->node();
  Node* settingBtn = kit::LabelButton(play, "SettingBtn", {-445, 315, 0}, {64, 64}, "iconSetting", "", 0, [] {
                       if (PlayUI::Inst) PlayUI::Inst->onPlayingScreenButtonclick("setting");
                     })->node();
  eng::Text* roundTxt =
      kit::Label(play, "RoundText", {-500, 262, 0}, {260, 34}, "", 24, eng::Color::white(), true);

  // Bid bubbles.
  std::array<Node*, 4> bubbles{};
  std::array<eng::Text*, 4> bubbleTxt{};
  for (int s = 0; s < 4; ++s) {
    std::string nm = "Bubble" + std::to_string(s);
    bubbles[s] = kit::Picture(play, nm, kBubblePos[s], {150, 56}, "bubble")->node();
    bubbles[s]->local_scale = {0, 0, 0};
    bubbleTxt[s] = kit::Label(bubbles[s], "Text", {0, 2, 0}, {140, 44}, "", 24, kit::kDark, true);
  }

  // The last trick: its pile once a trick is collected, held to show it.
  Node* pile = kit::Box(play, "LastTrick", {560, -246, 0}, {120, 150});
  pile->raycast = true;
  pile->add<LastTrickPile>();
  kit::Picture(pile, "Pile", {0, 8, 0}, {70, 96}, "trickPile");
  kit::Label(pile, "Text", {0, -62, 0}, {120, 24}, "Last trick", 18, eng::Color::white(), true);
  pile->set_active(false);
  cues->lastPile = pile;
  Node* lastView = kit::Picture(play, "LastTrickView", {0, 10, 0}, {600, 262}, "scorePanel")->node();
  kit::Label(lastView, "Title", {0, 104, 0}, {400, 32}, "Last trick", 24, kit::kGold, true);
  for (int k = 0; k < 4; ++k) {
    const float x = -195.f + 130 * k;
    std::string won = "Won" + std::to_string(k), card = "Card" + std::to_string(k), name = "Name" + std::to_string(k);
    cues->lastWinner[k] = kit::Picture(lastView, won, {x, 4, 0}, {104, 132}, "glow", kit::kGold)->node();
    cues->lastCards[k] = kit::Picture(lastView, card, {x, 4, 0}, {73, 102}, nullptr);
    cues->lastNames[k] = kit::Label(lastView, name, {x, -80, 0}, {124, 26}, "", 18, eng::Color::white(), true);
  }
  lastView->set_active(false);
  cues->lastView = lastView;

  // Bid panel: Bid1..Bid13 then Bid0, two rows of seven.
  Node* bidLayer = kit::Box(play, "BidLayer", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  bidLayer->local_scale = {0, 0, 0};
  BidSelectUI* bid = bidLayer->add<BidSelectUI>();
  Node* bidPanel = kit::Picture(bidLayer, "BidPanel", {850, -20, 0}, {820, 270}, "bidPanel")->node();
  kit::Label(bidPanel, "Title", {0, 100, 0}, {600, 40}, "Select your bid", 28, eng::Color::white(), true);
  for (int i = 0; i < 14; ++i) {
    int value = i < 13 ? i + 1 : 0;
    std::string nm = "Bid" + std::to_string(value);
    float x = -330 + 110.f * (i % 7), y = i < 7 ? 28.f : -72.f;
    eng::Button* b = kit::LabelButton(bidPanel, nm, {x, y, 0}, {96, 80}, "buttonRound",
                                value == 0 ? "Nil" : std::to_string(value), 30, [value] {
                                  if (BidSelectUI::Inst) BidSelectUI::Inst->onBidSelectionClick(value);
                                });
    bid->bidButtons.push_back(b);
    bid->bidValues.push_back(value);
  }
  kit::DimWhenOff(bidPanel, bid->bidButtons);  // Bid13 without the ace of spades
  bidPanel->set_active(false);  // on while the layer shows
  bid->Bid_Selection = bidPanel;
  bid->BidLabel = bubbles;
  bid->BidText = bubbleTxt;
  bid->_rectTrans = bidLayer;

  // Scorecard.
  Node* score = kit::Box(play, "Scorecard", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  score->local_scale = {0, 0, 0};
  ScoreUI* sc = score->add<ScoreUI>();
  Node* canvas = kit::Box(score, "Canvas", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  canvas->opacity = 0;
  canvas->blocks_pointer = false;
  Node* dim = kit::Picture(canvas, "Dim", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}, "white",
                        eng::Color{0, 0, 0, 0.6f})
                  ->node();
  dim->raycast = true;  // the open card keeps taps off the table
  kit::Picture(canvas, "Panel", {0, 0, 0}, {920, 580}, "scorePanel");
  kit::Label(canvas, "Title", {0, 252, 0}, {400, 44}, "Scorecard", 32, kit::kGold, true);
  Node* header = kit::Box(canvas, "Header", {0, 172, 0}, {860, 110});
  for (int r = 0; r < 6; ++r) {
    std::string nm = "Row" + std::to_string(r);
    Node* row = kit::Box(canvas, nm, {0, 92 - 50.f * r - (r == 5 ? 14.f : 0.f), 0}, {860, 46});
    if (r == 5) kit::Picture(row, "Line", {0, 26, 0}, {840, 2}, "white", kit::kGold);
    auto* cell = row->add<SoloPointCell>();
    for (int k = 0; k < 5; ++k) {
      std::string t = "T" + std::to_string(k);
      float x = k == 0 ? -350.f : -150 + 175.f * (k - 1);
      cell->playertxt[k] = kit::Label(row, t, {x, 0, 0}, {k == 0 ? 150.f : 170.f, 40}, "", 22,
                                    k == 0 ? kit::kGold : eng::Color::white(), k == 0 || r == 5);
    }
    sc->_scoreList.push_back(cell);
  }
  Node* cont = kit::Box(canvas, "Continue", {0, 0, 0}, {920, 580});
  cont->raycast = true;
  cont->add<eng::Button>()->on_click = [] {
    if (ScoreUI::Inst) ScoreUI::Inst->OnContinueBtn();
  };
  eng::Text* foot = kit::Label(cont, "FootLine", {0, -250, 0}, {800, 40}, "", 26, kit::kGold, true);
  cont->set_active(false);
  eng::Button* closeBtn = kit::LabelButton(canvas, "CloseBtn", {420, 252, 0}, {56, 56}, "buttonRound", "X", 26, [] {
    if (PlayUI::Inst) PlayUI::Inst->onPlayingScreenButtonclick("scoreclose");
  });
  kit::DimWhenOff(canvas, {closeBtn});  // after a round the card's only way on is its tap
  // Escape closes the card: the close button when it was opened to look at,
  // else (after a round) its tap, the only way on.
  canvas->add<kit::KeyFocus>()->back = [close = eng::Weak<Node>(closeBtn->node()), cont = eng::Weak<Node>(cont)] {
    for (Node* n : {close.get(), cont.get()})
      if (kit::Pressable(n)) {
        eng::Engine::get().tap(n);
        return;
      }
  };
  canvas->set_active(false);     // on while the card shows
  sc->scoreCanvas = canvas;
  sc->profileParent = header;
  sc->SoloScoreProfile = BuildScoreProfile;
  sc->_closeBtn = closeBtn;
  sc->_continueObj = cont;
  sc->_bottomTitle = foot;

  // Result.
  Node* result = kit::Box(play, "Result", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  result->local_scale = {0, 0, 0};
  WinUI* win = result->add<WinUI>();
  Node* wui = kit::Box(result, "UI", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  wui->opacity = 0;
  Node* wdim = kit::Picture(wui, "Dim", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}, "white",
                         eng::Color{0, 0, 0, 0.7f})
                   ->node();
  wdim->raycast = true;
  kit::Picture(wui, "Panel", {0, 0, 0}, {920, 620}, "resultPanel");
  kit::Label(wui, "Title", {0, 270, 0}, {400, 50}, "Result", 36, kit::kGold, true);
  for (int i = 0; i < 2; ++i) {
    std::string nm = "Spark" + std::to_string(i);
    Node* sp = kit::Box(wui, nm, {i == 0 ? -330.f : 330.f, 250, 0}, {120, 120});
    auto* em = sp->add<eng::ParticleEmitter>();
    em->color = kit::kGold;
    win->winParticles.push_back(em);
  }
  Node* cells = kit::Box(wui, "Cells", {0, 20, 0}, {820, 400});
  Node* contBtn = kit::LabelButton(wui, "ContinueBtn", {-150, -262, 0}, {220, 64}, "button", "Continue", 26, [] {
                    if (WinUI::Inst) WinUI::Inst->onContinueBtnClick();
                  })->node();
  Node* exitBtn = kit::LabelButton(wui, "ExitBtn", {150, -262, 0}, {220, 64}, "button", "Exit", 26, [] {
                    if (WinUI::Inst) WinUI::Inst->onExitBtnClick();
                  })->node();
  // Enter plays on (the ring starts on Continue); Escape is Exit, back to the lobby.
  auto* resultKeys = wui->add<kit::KeyFocus>();
  resultKeys->default_button = contBtn;
  resultKeys->back = [exit = eng::Weak<Node>(exitBtn)] {
    if (kit::Pressable(exit.get())) eng::Engine::get().tap(exit.get());
  };
  wui->set_active(false);     // on once the result opens
  win->_UI = wui;
  win->cellParent = cells;
  win->soloWincell = BuildWinList;
  win->rectTrans = result;

  // Controllers' fields.
  ui->betCoinRef = kPotPos;
  ui->player2Pos = seats[2];
  ui->player2PosRef = {kSeatPos[2], kSeat2BannerPos};
  for (int s = 0; s < 4; ++s) {
    ui->player_bid[s] = bidTxt[s];
    ui->player_name[s] = nameTxt[s];
    ui->player_chip[s] = chipTxt[s];
    ui->player_profile[s] = pic[s];
    ui->DealerTag[s] = dealerTag[s];
  }
  ui->TableBootvalue = potValue;
  ui->GameStartLabel = banner;
  ui->GameStartTime = bannerTxt;
  ui->roundText = roundTxt;
  ui->table = felt;
  ui->tableDim = {eng::Color::white(), eng::Color::rgba8(170, 190, 170)};

  dist->CardPrefeb = MakeCardView;
  for (int i = 0; i < 13; ++i) dist->userCardRef[i] = {kHandLeft + kHandStep * i, kHandY, 0};
  for (int s = 0; s < 4; ++s) {
    dist->deckCardRef[s] = kTrickPos[s];
    dist->backCardRef[1 + s] = kSeatPos[s];
    dist->glowimages[s] = glow[s];
  }
  dist->backCardRef[0] = deck->local_position;
  dist->UserCardParent = hand;
  dist->DeckcardParent = tricks;
  dist->TempCardParent = flying;
  dist->deckCard = piles;
  dist->deckTop = deckTop;

  trump->add<TrumpCard>();

  std::vector<Node*> bidNodes;
  for (eng::Button* b : bid->bidButtons) bidNodes.push_back(b->node());
  DeclarePlayKeys(play, {backBtn, scoreBtn, settingBtn}, bidNodes, scoreBtn);

  // Decoration, panels and the cards on the table take no touches: the
  // pointer reaches only the hand, the buttons and the open layers, and a hit
  // test skips these subtrees.
  for (Node* n : {felt->node(), trump, pot, deck, tricks, flying, roundTxt->node(), banner, lastView})
    n->blocks_pointer = false;
  for (int s = 0; s < 4; ++s) {
    seats[s]->blocks_pointer = false;
    bubbles[s]->blocks_pointer = false;
  }

  // The loading overlay, over everything: the next table or the lobby loads under it.
  BuildPreloader(scene_root);
}

