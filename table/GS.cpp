// The game state: creation, the two start-up sequences, the robot roster,
// table setup and the move to the play screen, the tap lock, the card-tap
// event and the small helpers screens call through GS.
#include "table/GS.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

#include "lobby/Preloader.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
#include "rules/seats.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardManager.h"
#include "services/ToastHelper.h"
#include "table/AppHooks.h"
#include "table/numfmt.h"

// Holds the state that outlives a single screen, such as the profile, the robot roster, the
// settings and the seats of the table, and carries out the move to the play screen. The
// constructor reads the roster text, Awake resets the profile and reads the settings, and Start
// loads pictures and player data and turns the text into robots. A table request then picks three
// robots from that roster and starts a short delayed scene change. The robots' records are shared
// between roster and seats, so what happens to their chips at the table carries over to later
// setups.
GS* GS::Inst = nullptr;

namespace {

// A refill adds the roster file's robots again; after two refills that added
// no new qualifying id nothing more can change, so this bound is only a guard.
constexpr int kMaxRefills = 8;

// The player sees only this general text; the detailed reason goes into tableSetupError and the
// log.
const char* const kSetupFailedToast = "Could not set up the table. Please try again later.";

// A plain picture for a missing piece of art (size in pixels, RGBA colour).
std::shared_ptr<const eng::Bitmap> PlainBitmap(int side, uint8_t r, uint8_t g, uint8_t b) {
  auto bmp = std::make_shared<eng::Bitmap>();
  bmp->width = side;
  bmp->height = side;
  // Four bytes per pixel, so a side of 128 needs 65,536. The cast comes first so that the product
  // is computed in size_t and not in int.
  bmp->rgba.resize(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < bmp->rgba.size(); i += 4) {
    bmp->rgba[i] = r;
    bmp->rgba[i + 1] = g;
    bmp->rgba[i + 2] = b;
    bmp->rgba[i + 3] = 255;
  }
  return bmp;
}

// An author picture from "UI/", or a generated plain one when the front end
// registered none (headless sprites may carry no pixels).
eng::SpritePtr AuthorPicture(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
  auto s = eng::Resources::find("UI/", name);
  // A sprite without pixels counts as missing, because Awake writes the icon's bitmap to a file
  // and needs real pixel data.
  if (s && s->bitmap) return s;
  return eng::Sprite::make(name, PlainBitmap(128, r, g, b));
}

// A JSON member read as a 64-bit integer: a number without fraction, or a
// text that reads strictly as one once surrounding double quotes are removed.
std::optional<int64_t> JsonInteger(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    // JSON numbers above INT64_MAX are stored as unsigned and would turn negative in the
    // conversion below, so they are rejected first.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return v.get<int64_t>();
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Removes each double quote in the text, wherever it stands, so a value that arrives as "250"
    // with its quotes included is read as 250.
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return GS::ParseChipTextStrict(s);
  }
  return std::nullopt;
}

}  // namespace

// ---- CardTapEvent ----

uint64_t CardTapEvent::subscribe(const void* owner, Handler fn) {
  // An owner holds at most one subscription: subscribing again swaps the handler but keeps the
  // token and the place in the order. Without an owner, each call adds a new entry that can be
  // removed only by its token.
  if (owner) {
    for (auto& s : subs_) {
      if (s.owner == owner) {
        s.fn = std::move(fn);
        return s.token;
      }
    }
  }
  uint64_t token = next_token_++;
  subs_.push_back({token, owner, std::move(fn)});
  return token;
}

void CardTapEvent::unsubscribe(uint64_t token) {
  std::erase_if(subs_, [&](const Sub& s) { return s.token == token; });
}

void CardTapEvent::unsubscribe_owner(const void* owner) {
  // Entries without an owner all store null, so a null argument would otherwise remove every one
  // of them.
  if (!owner) return;
  std::erase_if(subs_, [&](const Sub& s) { return s.owner == owner; });
}

void CardTapEvent::raise(const std::string& nm) {
  // A copy: a handler may unsubscribe itself or others while we walk.
  auto tokens = subs_;
  for (auto& s : tokens) {
    // The token is looked up in the live list before each call, so a handler removed by an earlier
    // one in the same tap is not run. A handler added during the tap is not in the copy and waits
    // for the next tap.
    bool still = std::any_of(subs_.begin(), subs_.end(), [&](const Sub& x) { return x.token == s.token; });
    if (still && s.fn) s.fn(nm);
  }
}

// ---- Creation and start-up ----

const std::vector<std::string>& GS::RobotNames() {
  static const std::vector<std::string> names{
      "Aarav",  "Advik",  "Chaitanya", "Darsh",   "Darpan", "Hemang", "Ishaan",  "Jairaj",
      "Lohit",  "Manbir", "Mayan",     "Meet",    "Nishit", "Nihal",  "Parijat", "Pranjal",
      "Rayaan", "Ronit",  "Reyansh",   "Samaksh", "Samesh", "Sanket", "Sanat",   "Tejas",
      "Umang",  "Viraj",  "Vaidik",    "Vedant",  "Yash",   "Yatin",  "Yagnesh"};
  return names;
}

// The icon must be set here because Awake writes it to disk. A failed roster read is only noted in
// rosterProblem, and the game state is still created.
GS::GS() : _boyName{RobotNames()} {
  // What the scene's author would set: icon, default picture, roster text.
  gameIcon = AuthorPicture("gameIcon", 40, 120, 80);
  defaultPic = AuthorPicture("defaultPic", 150, 160, 175);
  BaseXmlFile = ReadRosterFile(&rosterProblem);
}

// The sound player is added before GS so that Awake can find it on the node whenever it runs.
// Without a parent the node goes under the engine's root.
GS* GS::CreateGameState(eng::Node* parent) {
  eng::Node* host = parent ? parent : eng::Engine::get().root();
  eng::Node* n = host->create_child("GS");
  auto* sfx = n->add<eng::SoundPlayer>();
  GS* gs = n->add<GS>();
  gs->SFX = sfx;
  return gs;
}

void GS::Awake() {
  Inst = this;
  if (node()) {
    eng::Engine::get().dont_destroy_on_load(node());
    if (!SFX) SFX = node()->get<eng::SoundPlayer>();
  }
  // Multi-touch off and the screen kept awake: the desktop has neither to set.

  myProfile = PlayersData();
  _tableInfo = std::make_shared<TableInfo>();
  card_colors = CardColor();

  GameIconPath = eng::Paths::join(eng::Paths::temporary_cache(), "icon.png");
  tempProfilePath = eng::Paths::join(eng::Paths::persistent_data(), "profilepic.png");

  auto& prefs = eng::PreferenceStore::instance();
  // A missing setting reads as 1, so vibration and sound are on until switched off. Any stored
  // value other than 1 counts as off.
  isVibrateOn = prefs.GetInt("vibrate", 1) == 1;
  isSoundOn = prefs.GetInt("sound", 1) == 1;

  if (gameIcon && gameIcon->bitmap) {
    // A failed write is only logged and start-up goes on.
    if (!eng::png::write_file(GameIconPath, *gameIcon->bitmap))
      eng::log::warn("Could not write the icon file " + GameIconPath);
  } else {
    eng::log::warn("No icon picture to write to " + GameIconPath);
  }
}

void GS::Start() {
  OriginalCard = eng::Resources::load_all("Cards/");
  robo_pic = eng::Resources::load_all("Avatar/");
  // Runs before the two loads below so that they read what the conversion leaves behind.
  ConvertLegacyProfile();
  myProfile.myInfo = LoadPlayerInfo();
  myProfile.statistics = LoadStatistics();
  AddRobot(myProfile);
  LoadProfilePicture();
}

void GS::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

// ---- Robots and table setup ----

std::string GS::ReadRosterFile(std::string* problem) {
  std::string text;
  const std::string path = eng::Paths::asset("robots.json");
  // On failure the text is emptied, so a partly read file is never parsed. ParseRoster then
  // rejects the empty text as not being an array, and the roster stays empty.
  if (eng::FileRead r = eng::read_file(path, eng::limits::kRoster, text); !r) {
    if (problem) *problem = "the robot roster " + path + " could not be read (" + r.why + ")";
    eng::log::error("Robot roster file could not be read: " + path + " (" + r.why + ")");
    text.clear();
  }
  return text;
}

std::vector<GS::RosterEntry> GS::ParseRoster(const std::string& text, std::string* problem) {
  std::vector<RosterEntry> out;
  // Exceptions are turned off, so malformed text comes back as a discarded document and is handled
  // like any other wrong shape.
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_array()) {
    eng::log::error("Robot roster file is not a JSON array of robots; no robots added");
    if (problem) *problem = "the robot roster file is not a JSON array of robots";
    return out;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    std::optional<int64_t> id, chip;
    if (e.is_object() && e.contains("id") && e.contains("chip")) {
      id = JsonInteger(e["id"]);
      chip = JsonInteger(e["chip"]);
    }
    // One bad entry is skipped and the rest are kept. The id must fit 32 bits because it is
    // narrowed below: 2147483648 is refused, while a chip count may use the full 64 bits.
    if (!id || !chip || *id < INT32_MIN || *id > INT32_MAX) {
      eng::log::warn("Robot roster entry " + std::to_string(i) +
                     " has no usable \"id\" and \"chip\"; skipped");
      continue;
    }
    out.push_back(RosterEntry{static_cast<int32_t>(*id), *chip});
  }
  return out;
}

// Appends a fresh copy of each roster entry and clears nothing, so after a refill the same id
// occurs several times. Returns the number added; 0 tells SetupSeats that another refill is
// pointless.
int GS::AddRobot(PlayersData& _data) {
  int added = 0;
  auto& rng = eng::Random::instance();
  std::string problem;
  const std::vector<RosterEntry> roster = ParseRoster(BaseXmlFile, &problem);
  // Keeps the first problem found, so a failed file read is not replaced by the parse error that
  // follows from it.
  if (rosterProblem.empty()) rosterProblem = problem;
  for (const RosterEntry& e : roster) {
    auto p = std::make_shared<PlayerInfo>();
    p->userId = e.id;
    p->username = _boyName[rng.Range(0, static_cast<int>(_boyName.size()))];
    p->chip = static_cast<double>(e.chip);
    _data.RoboPlayerDetails.push_back(std::move(p));
    ++added;
  }
  return added;
}

// Fills the seats with the user first and then three robots, refilling the roster and trying again
// while too few qualify. On failure the seat list may still hold the user alone, and
// LoadGameWithTableInfo clears it.
bool GS::SetupSeats() {
  const int32_t boot = _tableInfo->boot_amount;
  const int32_t userId = myProfile.myInfo ? myProfile.myInfo->userId : 0;
  std::vector<rules::RosterRobot> roster;
  std::array<size_t, 3> picked{};
  int found = 0;
  for (int refills = 0, best = 0;; ++refills) {
    _playersUIInfo.clear();
    Shuffle(myProfile.RoboPlayerDetails);
    auto user = std::make_shared<TablePlayerUIInfo>();
    user->detail = myProfile.myInfo;
    user->pp = profilePic;
    _playersUIInfo.push_back(user);

    // The picks come back as positions in this list and are used below to index RoboPlayerDetails,
    // so both must line up entry by entry. A null record therefore gets a placeholder instead of
    // being skipped, and its NaN chip count fails any "more than" comparison.
    roster.clear();
    for (const PlayerInfoPtr& r : myProfile.RoboPlayerDetails)
      roster.push_back(r ? rules::RosterRobot{r->userId, r->chip} : rules::RosterRobot{0, std::nan("")});
    found = rules::PickRobots(roster, boot, userId, picked);
    if (found == 3) break;
    // Fresh copies carry the file's starting chips, so once a refill brings
    // no new qualifying id, no further refill can.
    if (refills > 0 && found <= best) {
      eng::log::error("Table setup: the robot roster cannot seat three robots with more than " +
                      std::to_string(5LL * boot) + " chips (" + std::to_string(found) + " qualifying ids)");
      return false;
    }
    if (refills >= kMaxRefills) {
      eng::log::error("Table setup: gave up after " + std::to_string(refills) + " roster refills");
      return false;
    }
    // Remembers this pass's count so that the next pass can tell whether the refill helped.
    best = found;
    if (AddRobot(myProfile) == 0) {
      eng::log::error("Table setup: the robot roster gave no robots to refill with");
      return false;
    }
  }

  for (size_t k : picked) {
    auto occ = std::make_shared<TablePlayerUIInfo>();
    // The seat shares the roster's record, so a boot deducted at the table also lowers the chips
    // this robot brings to the next setup.
    occ->detail = myProfile.RoboPlayerDetails[k];
    // Pictures are matched by sprite name: id 12 looks for "U_12", first among the loaded avatars
    // and then by a direct lookup.
    const std::string pic = "U_" + std::to_string(occ->detail->userId);
    auto it = std::find_if(robo_pic.begin(), robo_pic.end(),
                           [&](const eng::SpritePtr& s) { return s && s->name == pic; });
    occ->pp = it != robo_pic.end() ? *it : eng::Resources::find("Avatar/", pic);
    _playersUIInfo.push_back(occ);
  }
  return true;
}

// Checks the index before touching anything, so a bad one leaves the table and the overlay as they
// were. The overlay stays up when seating succeeds and is taken down again only on failure.
void GS::LoadGameWithTableInfo(int _betIndex) {
  if (_betIndex < 0 || _betIndex >= static_cast<int>(_BetValues.size())) {
    eng::log::error("LoadGameWithTableInfo: no boot amount at index " + std::to_string(_betIndex));
    return;
  }
  LoadingOverlay(true);
  _tableInfo->boot_amount = _BetValues[_betIndex];
  tableSetupError.clear();
  if (!SetupSeats()) {
    tableSetupError = "the table could not be set up: the robot roster cannot seat three robots at a boot of " +
                      std::to_string(_tableInfo->boot_amount) +
                      (rosterProblem.empty() ? std::string() : " (" + rosterProblem + ")");
    _playersUIInfo.clear();
    LoadingOverlay(false);
    ShowToastMsg(kSetupFailedToast, 2);
    return;
  }
  eng::scheduler().start(this, MoveToPlay());
}

// Moves to the play screen with seats the caller already has. SetupSeats is not run, so neither
// the robots nor their chips are checked against the new boot.
void GS::LoadGameWithExistingTableInfo(int _index, std::vector<TablePlayerUIInfoPtr> _array) {
  if (_index < 0 || _index >= static_cast<int>(_BetValues.size())) {
    eng::log::error("LoadGameWithExistingTableInfo: no boot amount at index " + std::to_string(_index));
    return;
  }
  LoadingOverlay(true);
  _tableInfo->boot_amount = _BetValues[_index];
  _playersUIInfo = std::move(_array);
  eng::scheduler().start(this, MoveToPlay());
}

eng::Step GS::MoveToPlay() {
  // The quest is credited before the wait, so the game counts from the moment the move begins.
  if (QuestManager::Inst) QuestManager::Inst->UpdateQuest(QuestType::PlayGame, 1, _tableInfo->gameVarient);
  co_await eng::wait(eng::Random::instance().Range(1.0f, 1.5f));
  LoadNextScene("Play");
}

void GS::LoadingOverlay(bool on) {
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(on);
}

// ---- Tap lock, achievements, card taps ----

void GS::TouchDisable() {
  // The flag goes up when taps are to be locked and down again in ReEnable half a second later, so
  // true stands for the lock despite its name.
  touchEnable = true;
  eng::scheduler().invoke(
      this, 0.5, [this] { ReEnable(); }, "ReEnable");
}

void GS::ReEnable() {
  touchEnable = false;
}

std::string GS::AchievementForWins(int32_t w) {
  // Tested from the highest threshold down, so the first match is the best one reached: 12 wins
  // fail 21 and 16 and stop at 11. Fewer than 3 wins give an empty string.
  if (w >= 21) return GPGSIds::achievement_king;
  if (w >= 16) return GPGSIds::achievement_intermediate_master;
  if (w >= 11) return GPGSIds::achievement_master;
  if (w >= 6) return GPGSIds::achievement_intermediate;
  if (w >= 3) return GPGSIds::achievement_beginner;
  return "";
}

std::string GS::FetchUnloackedAchiecvement() const {
  // Missing statistics count as 0 wins, which gives the empty string.
  return AchievementForWins(myProfile.statistics ? myProfile.statistics->soloGameWon : 0);
}

void GS::CardTap(const std::string& nm) {
  if (OnCardTap.subscriber_count() > 0) OnCardTap.raise(nm);
}

// ---- Helpers ----

void GS::PlaySFX(int id) {
  // With sound off or no player the call ends before the id is checked, so a bad id is logged only
  // while sound is on.
  if (!isSoundOn || !SFX) return;
  if (id < 0 || id >= static_cast<int>(_Clips.size())) {
    eng::log::warn("PlaySFX: no clip with id " + std::to_string(id));
    return;
  }
  SFX->play(_Clips[id]);
}

void GS::ShowToastMsg(const std::string& str, int duration) {
  ToastHelper::ShowToast(str, duration);
}

// Returns at once; the sound and the message come from the coroutine after the given wait, in
// seconds.
void GS::ShowCustomToastMessage(double _chips, double wait) {
  eng::scheduler().start(this, CustomToastStep(_chips, wait));
}

eng::Step GS::CustomToastStep(double chips, double wait) {
  co_await eng::wait(wait);
  PlaySFX(2);
  ShowToastMsg(FormatPlainWhole(chips) + " coins added to your account.", 2);
}

void GS::LoadNextScene(const std::string& name) {
  if (eng::Engine::get().has_scene(name)) {
    eng::Engine::get().load_scene(name);
  } else {
    AppHooks::LoadSceneOrReport(name);  // not registered: logged or handed to the app
  }
}

bool GS::internetAvail() const {
  auto& net = eng::Services::get().network;
  // No network service at all counts as being offline.
  return net && net->reachable();
}

void GS::AuthenticateGPG() {
  if (internetAvail() && LeaderboardManager::Inst) LeaderboardManager::Inst->AuthenticateGplusService();
}

std::vector<int32_t> GS::RosterIds(const std::string& text) {
  std::vector<int32_t> ids;
  // Keeps the first occurrence of each id, in file order. Entries that ParseRoster skips do not
  // show up here either.
  for (const RosterEntry& r : ParseRoster(text))
    if (std::find(ids.begin(), ids.end(), r.id) == ids.end()) ids.push_back(r.id);
  return ids;
}
