// The stored profile: one PreferenceStore key per field of the user's
// PlayerInfo and Statistics plus the sound and vibration toggles, written at
// the save points only. Chip amounts are stored as plain integer text
// ("50000"). Also the one-time conversion of the legacy "myProfile" JSON
// record and the profile picture file "profilepic.png" in the data folder.
#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "quillane_version.h"
#include "table/GS.h"

namespace {

eng::PreferenceStore& Store() {
  return eng::PreferenceStore::instance();
}

// White space as the integer reader accepts it around the digits.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The first n characters (code points) of a UTF-8 text.
std::string FirstChars(const std::string& s, size_t n) {
  size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    i = std::min(s.size(), i + len);
    ++count;
  }
  return s.substr(0, i);
}

std::string DefaultUsername() {
  std::string id;
  if (auto& dev = eng::Services::get().device) id = dev->unique_identifier();
  return "Guest-" + FirstChars(id, 4);
}

// Undecodable pictures kept beside the file, ".bad-1" up to this.
constexpr int kKeptPictures = 999;

// A stored chip text; one that is not a plain integer loads as 0, with a line naming it.
double LoadChipText(const char* key, const std::string& initial) {
  const std::string text = Store().GetString(key, initial);
  if (auto v = GS::ParseChipTextStrict(text)) return static_cast<double>(*v);
  eng::log::warn(fmt::format("Stored \"{}\" is not a plain integer (\"{}\"); loaded as 0", key,
                             eng::log::printable(text, 100)));
  return 0;
}

}  // namespace

std::optional<int64_t> GS::ParseChipTextStrict(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  if (b < e && text[b] == '+') {
    ++b;
    if (b < e && text[b] == '-') return std::nullopt;  // "+-5"
  }
  if (b == e) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc() || ptr != text.data() + e) return std::nullopt;
  return v;
}

std::string GS::ChipText(double chips) {
  // Chip amounts are whole numbers. NaN is never meant and is stored as 0; a
  // finite amount beyond the 64-bit range (2^63) keeps the nearest integer
  // the reader accepts, so a stored INT64_MAX survives a load and a save.
  constexpr double kTwo63 = 9223372036854775808.0;
  if (std::isnan(chips)) {
    eng::log::warn("Chip amount is not a number; stored as 0");
    return "0";
  }
  if (chips >= kTwo63 || chips < -kTwo63) {
    eng::log::warn("Chip amount beyond the 64-bit range; stored as the nearest limit");
    return std::to_string(chips > 0 ? INT64_MAX : INT64_MIN);
  }
  return std::to_string(std::llround(chips));
}

void GS::SaveData() {
  Store().SetInt("vibrate", isVibrateOn ? 1 : 0);
  Store().SetInt("sound", isSoundOn ? 1 : 0);
  SavePlayerInfo();
  SaveStatistics();
}

void GS::SavePlayerInfo() {
  const PlayerInfo& p = *myProfile.myInfo;
  Store().SetString("version", QUILLANE_VERSION);
  Store().SetInt("userId", p.userId);
  Store().SetString("username", p.username);
  Store().SetString("profileUrl", p.profileUrl);
  Store().SetString("chip", ChipText(p.chip));
  Store().SetString("highestChip", ChipText(p.highestChip));
  Store().Save();
}

void GS::SaveStatistics() {
  const Statistics& s = *myProfile.statistics;
  Store().SetInt("soloGamePlay", s.soloGamePlay);
  Store().SetInt("soloGameWon", s.soloGameWon);
  Store().SetInt("soloGameNil", s.soloGameNil);
  Store().SetInt("soloGameNilSuccess", s.soloGameNilSuccess);
  Store().Save();
}

PlayerInfoPtr GS::LoadPlayerInfo() const {
  auto p = std::make_shared<PlayerInfo>();
  const std::string initial = std::to_string(INITIALCHIP);
  p->userId = Store().GetInt("userId", 0);
  p->username = Store().HasKey("username") ? Store().GetString("username") : DefaultUsername();
  if (const std::string cut = FirstChars(p->username, kUsernameMaxChars); cut.size() < p->username.size()) {
    eng::log::warn(fmt::format("Stored \"username\" of {} bytes is longer than {} characters; cut to \"{}\"",
                               p->username.size(), kUsernameMaxChars, eng::log::printable(cut)));
    p->username = cut;
  }
  p->profileUrl = Store().GetString("profileUrl", "");
  p->chip = LoadChipText("chip", initial);
  p->highestChip = LoadChipText("highestChip", initial);
  return p;
}

std::shared_ptr<Statistics> GS::LoadStatistics() const {
  auto s = std::make_shared<Statistics>();
  s->soloGamePlay = Store().GetInt("soloGamePlay", 0);
  s->soloGameWon = Store().GetInt("soloGameWon", 0);
  s->soloGameNil = Store().GetInt("soloGameNil", 0);
  s->soloGameNilSuccess = Store().GetInt("soloGameNilSuccess", 0);
  return s;
}

bool GS::ConvertLegacyProfile() {
  if (!Store().HasKey("myProfile")) return false;
  const std::string text = Store().GetString("myProfile");
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::log::error("Legacy profile \"myProfile\" is not a JSON object; left in the store unconverted");
    return false;
  }
  // Members missing from the record keep a fresh PlayerInfo's values, as the
  // earlier release's reader did.
  PlayerInfo legacy;
  if (doc.contains("myInfo")) {
    const auto& mi = doc["myInfo"];
    bool ok = mi.is_object();
    if (ok && mi.contains("username")) ok = mi["username"].is_string();
    if (ok && mi.contains("profileUrl")) ok = mi["profileUrl"].is_string() || mi["profileUrl"].is_null();
    if (ok && mi.contains("chip")) ok = mi["chip"].is_number();
    if (ok && mi.contains("highestChip")) ok = mi["highestChip"].is_number();
    if (!ok) {
      eng::log::error(
          "Legacy profile \"myProfile\" has a malformed \"myInfo\"; left in the store unconverted");
      return false;
    }
    if (mi.contains("username")) legacy.username = mi["username"].get<std::string>();
    if (mi.contains("profileUrl") && mi["profileUrl"].is_string())
      legacy.profileUrl = mi["profileUrl"].get<std::string>();
    if (mi.contains("chip")) legacy.chip = mi["chip"].get<double>();
    if (mi.contains("highestChip")) legacy.highestChip = mi["highestChip"].get<double>();
  }
  // The steps as the earlier release took them, but one replace on disk: a
  // crash or a full disk half way leaves the old profile, never an empty store.
  eng::PreferenceStore::Batch one_replace(Store());
  Store().DeleteAll();
  Store().Save();
  Store().SetString("username", legacy.username);
  Store().SetString("chip", ChipText(legacy.chip));
  Store().SetString("highestChip", ChipText(legacy.highestChip));
  Store().SetString("profileUrl", legacy.profileUrl);
  Store().Save();
  if (one_replace.finish())
    eng::log::info("Legacy profile converted");
  else
    eng::log::error("Legacy profile converted for this run, but the store file could not be replaced; it "
                    "still holds the old profile");
  return true;
}

void GS::LoadProfilePicture() {
  auto write_default = [&] {
    if (!defaultPic || !defaultPic->bitmap) {
      eng::log::error("No default profile picture to write to " + tempProfilePath);
      return;
    }
    if (!eng::png::write_file(tempProfilePath, *defaultPic->bitmap))
      eng::log::error("Could not write the default profile picture to " + tempProfilePath);
  };

  if (!eng::file_exists(tempProfilePath)) {
    write_default();
  } else {
    std::string why;
    if (!eng::png::read_file(tempProfilePath, &why)) {
      // Keep the unreadable file for whoever wants it back, under a name no kept file has.
      std::string aside, fault = fmt::format("every name up to .bad-{} is taken", kKeptPictures);
      for (int n = 1; n <= kKeptPictures && aside.empty(); ++n) {
        const std::string name = tempProfilePath + ".bad-" + std::to_string(n);
        const int e = eng::rename_without_replacing(tempProfilePath, name);
        if (e == 0) {
          aside = name;
        } else if (e != EEXIST) {
          fault = std::strerror(e);
          break;
        }
      }
      if (aside.empty()) {
        // Written over, it would be lost: it stays, and this run shows the default.
        eng::log::error("Profile picture cannot be decoded (" + why + ") nor kept aside (" + fault +
                        "); it is left as it is and the default picture is shown");
        myProfile.myInfo->profileUrl = tempProfilePath;
        profilePic = defaultPic;
        return;
      }
      eng::log::warn("Profile picture cannot be decoded (" + why + "); kept as " + aside);
      write_default();
    }
  }

  myProfile.myInfo->profileUrl = tempProfilePath;
  std::string why;
  if (auto bmp = eng::png::read_file(tempProfilePath, &why)) {
    profilePic = eng::Sprite::make("profilepic", std::make_shared<const eng::Bitmap>(std::move(*bmp)));
  } else {
    eng::log::error("Profile picture could not be read back (" + why + "); the default picture is shown");
    profilePic = defaultPic;
  }
}
