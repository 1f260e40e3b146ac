// GS: the one game state of the run. Created with the splash and kept across
// every scene change; holds the profile bundle, the robot roster, the card
// pictures, the current table's rules and its four seat occupants (by seat,
// 0 = the user), the game's constant tables and the helpers every screen uses.
//
// Records are shared: _playersUIInfo[0]->detail is myProfile.myInfo itself,
// and each robot occupant's detail is the very PlayerInfo in the roster.
// Profile load/save lives in profile/Persistence.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/scheduler.h"
#include "platform/sprite.h"
#include "platform/types.h"
#include "table/records.h"
#include "table/text_helpers.h"

// Multicast event carrying a card code. Subscribers are keyed by an owner
// pointer (a card view subscribes itself); subscribe() also hands back a
// token for callers without an owner.
class CardTapEvent {
 public:
  using Handler = std::function<void(const std::string& nm)>;
  // Returns a token for unsubscribe(token). A second subscribe by the same
  // owner replaces its handler.
  uint64_t subscribe(const void* owner, Handler fn);
  uint64_t subscribe(Handler fn) { return subscribe(nullptr, std::move(fn)); }
  void unsubscribe(uint64_t token);
  void unsubscribe_owner(const void* owner);
  size_t subscriber_count() const { return subs_.size(); }
  // Calls every subscriber in subscription order; handlers may (un)subscribe.
  void raise(const std::string& nm);

 private:
  struct Sub {
    uint64_t token;
    const void* owner;
    Handler fn;
  };
  std::vector<Sub> subs_;
  uint64_t next_token_ = 1;
};

class GS : public eng::Behaviour {
 public:
  static GS* Inst;

  // Makes the GS node under parent (the splash scene, or the root when
  // null), keeps it across scenes and fills the author-set fields (icon and
  // default picture from Resources "UI/", sound player, roster text, clip
  // names). Start() runs with the first frame, or call it directly.
  static GS* CreateGameState(eng::Node* parent = nullptr);

  // Start values a table needs, also for tables played without a game state
  // (the rules-only simulator).
  static constexpr int64_t kInitialChip = 50000;
  static constexpr std::array<int32_t, 8> kBetValues{2000, 5000, 8000, 15000, 25000, 50000, 100000, 150000};
  static const std::vector<std::string>& RobotNames();  // 31 names, fixed order
  struct RosterEntry {
    int32_t id = 0;
    int64_t chip = 0;
  };
  // The robots of a roster text, in file order; an entry without a usable
  // "id" and "chip" is logged and skipped, a text that is no array logged and empty.
  static std::vector<RosterEntry> ParseRoster(const std::string& text, std::string* problem = nullptr);

  // ---- Fields (start values as the game ships them) ----
  int64_t INITIALCHIP = kInitialChip;  // chips of a new profile, also its highest balance
  bool isVibrateOn = true;
  bool isSoundOn = true;
  bool fromSplash = true;
  bool isLossgame = false;
  std::string GameIconPath;     // cache folder / "icon.png"
  std::string tempProfilePath;  // data folder / "profilepic.png"
  PlayersData myProfile;
  std::vector<eng::SpritePtr> OriginalCard;  // 52 card faces, "Cards/"
  std::vector<eng::SpritePtr> robo_pic;      // "Avatar/"
  eng::SpritePtr profilePic;
  std::array<int32_t, 4> magicTime{60, 120, 180, 360};             // seconds
  std::array<int32_t, 4> respectiveChips{2000, 3000, 4000, 5000};  // chips
  CardColor card_colors;
  std::shared_ptr<TableInfo> _tableInfo = std::make_shared<TableInfo>();
  std::vector<TablePlayerUIInfoPtr> _playersUIInfo;  // by seat
  std::array<int32_t, 8> _BetValues{kBetValues};
  int32_t _Count = 0;  // single taps on hand cards since the user's last play
  CardTapEvent OnCardTap;
  std::vector<std::string> _boyName;  // 31 robot names, fixed order
  bool touchEnable = false;           // true while guarded buttons ignore taps

  // ---- Author-set fields ----
  eng::SpritePtr gameIcon;
  eng::SpritePtr defaultPic;
  std::vector<std::string> _Clips{"sfx0", "sfx1", "sfx2"};  // by sound id
  eng::SoundPlayer* SFX = nullptr;
  eng::Prefab profilePrefeb, settingPrefeb, alertPrefeb, rateUsPrefeb, QuestPopup, helpPrefab, PrivateTable,
      coinPrefeb, FreeChips;  // empty: that screen is absent
  std::string BaseXmlFile;    // roster text (assets/robots.json)
  std::string _shareTxt = "Come and play Quillane with me! Download it here: ";
  std::string androidAppLink = "https://play.google.com/store/apps/details?id=com.quillane.cards";

  // ---- Start-up ----
  GS();
  void Awake() override;  // Inst, keep-alive, tables, paths, toggles, icon file
  void Start() override;  // pictures, legacy profile, profile load, roster, profile picture
  void OnDestroy() override;

  // ---- Table setup ----
  // Appends one complete set of robots parsed from BaseXmlFile; returns how
  // many were added (0 when the text cannot be parsed).
  int AddRobot(PlayersData& _data);
  // The roster file (assets/robots.json) is read here and parsed (ParseRoster) alone.
  // The file's text; "" (logged, and why in problem) when it cannot be read.
  static std::string ReadRosterFile(std::string* problem = nullptr);
  void LoadGameWithTableInfo(int _betIndex);
  void LoadGameWithExistingTableInfo(int _index, std::vector<TablePlayerUIInfoPtr> _array);
  // Seats the user and three qualifying robots for the current boot; false
  // (logged, nothing seated past the user) when the roster cannot supply them.
  bool SetupSeats();
  // Why the last table asked for could not be set up (the roster's fault);
  // empty once one is. The headless runner ends on it.
  std::string tableSetupError;
  std::string rosterProblem;  // why the roster file gave no robots; empty: it was fine

  // ---- Tap lock: 0.5 s ----
  void TouchDisable();
  void ReEnable();

  // Achievement id for myProfile's won tables ("" below three wins).
  std::string FetchUnloackedAchiecvement() const;
  static std::string AchievementForWins(int32_t soloGameWon);
  // Distinct ids of a roster text's robots, in file order (the avatar art needs them).
  static std::vector<int32_t> RosterIds(const std::string& text);

  // Raises OnCardTap with the card code when anyone listens.
  void CardTap(const std::string& nm);

  // ---- Helpers every screen uses ----
  static std::string FormatNumber(double num) { return ::FormatNumber(num); }
  static std::string FilterTxt(const std::string& str) { return ::FilterTxt(str); }
  static eng::Color HexToColor(const std::string& hex) { return ::HexToColor(hex); }
  template <typename T>
  static void Shuffle(std::vector<T>& array) {
    ::Shuffle(array);
  }
  static std::string getStringifyURl(const std::string& url) { return ::getStringifyURl(url); }
  void PlaySFX(int id);
  void ShowToastMsg(const std::string& str, int duration);
  // After wait seconds (real time): sound 2 and "<chips> coins added to your account."
  void ShowCustomToastMessage(double _chips, double wait);
  void LoadNextScene(const std::string& name);
  bool internetAvail() const;
  // The package manager knows a launch intent for packageName; a failure is logged and reads as absent.
  bool isAppInstall(const std::string& packageName) const;
  std::string getShareRateUrl() const { return androidAppLink; }
  void AuthenticateGPG();

  // ---- Stored profile (profile/Persistence.cpp) ----
  // Longest name the name editor takes (its character limit); a longer stored
  // name (a cloud copy, an older build, a hand-edited file) is cut on load.
  static constexpr size_t kUsernameMaxChars = 16;
  void SaveData();
  void SavePlayerInfo();
  void SaveStatistics();
  PlayerInfoPtr LoadPlayerInfo() const;
  std::shared_ptr<Statistics> LoadStatistics() const;
  // Converts a legacy "myProfile" record when the store holds one; returns
  // whether it converted.
  bool ConvertLegacyProfile();
  // Writes the default picture when the file is missing or undecodable, then
  // loads profilePic from the file.
  void LoadProfilePicture();
  // Strict 64-bit integer read of a chip text: optional sign, digits,
  // white space around; anything else (fraction, exponent, separators) fails.
  static std::optional<int64_t> ParseChipTextStrict(const std::string& text);
  static int64_t ParseChipText(const std::string& text) { return ParseChipTextStrict(text).value_or(0); }
  // Plain decimal text of a whole chip amount ("50000", "-12").
  static std::string ChipText(double chips);

 private:
  eng::Step MoveToPlay();
  eng::Step CustomToastStep(double chips, double wait);
  void LoadingOverlay(bool on);
};
