// The preference store. On disk it is one JSON object, keys sorted: an
// integer value is a JSON integer, a text is a JSON string
// ({"chips":50000,"name":"Guest"}).
//
// What a start does with a file it cannot take as it stands, losing nothing:
// - not JSON, cut off, not an object, larger than the store's limit
//   (limits::kStore; a save never writes one): the file is renamed to
//   "<file>.corrupt-<date>-<time>" and the store starts empty;
// - an object with some keys of another type (a float, a bool, null, an
//   array, an object, an integer past 32 bits): those keys are skipped with a
//   log line each, the original is copied to "<file>.badkeys-<date>-<time>"
//   and the cleaned store is written back at once, so the next start loads
//   clean and makes no second copy;
// - present but not readable (permissions, an I/O error, not a regular
//   file): it stays where it is, untouched, and this run's store is never
//   saved over it (Save() refuses with a log line). Moving it aside would put
//   a fresh store in its place that the next start reads instead; left alone,
//   the player's store is all there again once the fault is mended.
#include "platform/prefs.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// Texts with broken UTF-8 are written with U+FFFD in place of the bad bytes
// rather than failing the whole save.
std::string dump_line(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A key as a log line shows it: quoted, control bytes escaped, a long one cut short.
std::string quoted(const std::string& key) {
  return log::printable(dump_line(Json(key)), 200);
}

// The value as the store holds it; false when it is of a type the store never writes.
bool store_value(const Json& v, PreferenceStore::Value& out, std::string& what) {
  if (v.is_string()) {
    out = v.get<std::string>();
    return true;
  }
  if (v.is_number_integer()) {
    // Only SetInt's range is ever written; anything wider did not come from us.
    const bool fits = v.is_number_unsigned()
                          ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : (v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                             v.get<int64_t>() <= std::numeric_limits<int>::max());
    if (fits) {
      out = v.get<int64_t>();
      return true;
    }
    what = "an integer past 32 bits";
    return false;
  }
  what = v.is_number_float() ? "a number with a fraction or exponent" : fmt::format("a {}", v.type_name());
  return false;
}

// The file's text as a store: false with a reason when it is not a store file at all.
// Keys of another type are left out and named in skipped.
bool parse_store(const std::string& text, std::map<std::string, PreferenceStore::Value>& out,
                 std::vector<std::string>& skipped, std::string& why) {
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    why = "not valid JSON (corrupt or cut off)";
    return false;
  }
  if (!j.is_object()) {
    why = "not a JSON object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    PreferenceStore::Value value;
    std::string what;
    if (store_value(it.value(), value, what))
      out[it.key()] = std::move(value);
    else
      skipped.push_back(fmt::format("key {} holds {}", quoted(it.key()), what));
  }
  return true;
}

// A name beside the file, "<file>.<tag>-<date>-<time>", that no earlier copy uses.
std::string aside_name(const std::string& path, const char* tag) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = fmt::format("{}.{}-{}", path, tag, stamp);
  std::string name = base;
  for (int n = 2; file_exists(name); ++n) name = fmt::format("{}-{}", base, n);
  return name;
}

}  // namespace

bool PreferenceStore::parse(const std::string& text, std::map<std::string, Value>& out,
                            std::vector<std::string>& skipped, std::string& why) {
  return parse_store(text, out, skipped, why);
}

PreferenceStore& PreferenceStore::instance() {
  static PreferenceStore store;
  return store;
}

void PreferenceStore::open(const std::string& path) {
  instance().load_file(path);
}

void PreferenceStore::hold_saves(std::string reason, const char* going_on_with) {
  held_ = std::move(reason);
  log::error(fmt::format("prefs: {}; the game goes on with {} and will not save over the file", held_,
                         going_on_with));
}

bool PreferenceStore::load_file(const std::string& path) {
  path_ = path;
  values_.clear();
  held_.clear();
  std::string text;
  const FileRead read = read_file(path, limits::kStore, text);
  if (read.absent) return true;  // a fresh install
  if (!read && !read.too_large) {
    hold_saves(fmt::format("cannot read {} ({})", path, read.why), "an empty store");
    return false;
  }

  std::map<std::string, Value> loaded;
  std::vector<std::string> skipped;
  std::string why = read.why;
  if (read && parse_store(text, loaded, skipped, why)) {
    values_ = std::move(loaded);
    if (skipped.empty()) return true;
    keep_with_skipped_keys(text, skipped);
    return false;
  }
  // Not a store this game wrote (nor one it can read, when past the limit): kept aside whole.
  const std::string aside = aside_name(path, "corrupt");
  if (rename_without_replacing(path, aside) == 0) {
    log::error(fmt::format("prefs: store file {} is unreadable ({}); moved it to {} and started empty", path,
                           why, aside));
  } else if (read && write_file_atomic(aside, text)) {
    log::error(fmt::format("prefs: store file {} is unreadable ({}); copied it to {} and started empty", path,
                           why, aside));
  } else {
    hold_saves(fmt::format("store file {} is unreadable ({}) and could not be kept as {}", path, why, aside),
               "an empty store");
  }
  return false;
}

void PreferenceStore::keep_with_skipped_keys(const std::string& original,
                                             const std::vector<std::string>& skipped) {
  for (const auto& s : skipped) log::error(fmt::format("prefs: {}: skipped {}", path_, s));
  const std::string copy = aside_name(path_, "badkeys");
  if (!write_file_atomic(copy, original)) {
    // Without the copy the file on disk is the only record of those keys.
    hold_saves(fmt::format("could not keep a copy of {} as {}", path_, copy), "the other keys");
    return;
  }
  // Written back now, without those keys: the next start loads clean and copies nothing again.
  const bool cleaned = Save();
  log::error(fmt::format("prefs: kept the original {} as {}{}", path_, copy,
                         cleaned ? "; the store file now holds the other keys" : ""));
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const int64_t* v = std::get_if<int64_t>(&it->second)) return static_cast<int>(*v);
  return def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  values_[key] = int64_t{value};
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
}

std::string PreferenceStore::to_json() const {
  Json j = Json::object();
  for (const auto& [k, v] : values_) {
    if (const int64_t* i = std::get_if<int64_t>(&v))
      j[k] = *i;
    else
      j[k] = std::get<std::string>(v);
  }
  return dump_line(j);
}

bool PreferenceStore::Batch::finish() {
  if (done_) return true;
  done_ = true;
  if (--store_.batch_depth_ > 0 || !store_.batch_wants_save_) return true;
  store_.batch_wants_save_ = false;
  return store_.Save();
}

bool PreferenceStore::Save() {
  if (batch_depth_ > 0) {
    batch_wants_save_ = true;
    return true;
  }
  if (path_.empty()) {
    log::error("prefs: save asked before the store was opened on a file");
    return false;
  }
  if (!held_.empty()) {
    log::error(fmt::format("prefs: not saving: {}, and the file is left as it was", held_));
    return false;
  }
  const std::string text = to_json() + "\n";
  if (text.size() > limits::kStore) {
    // The next start would refuse it: the file keeps the last store it can read.
    log::error(fmt::format("prefs: not saving: the store has grown to {} bytes, past the {} a start reads",
                           text.size(), limits::kStore));
    return false;
  }
  if (!write_file_atomic(path_, text)) {
    log::error(fmt::format("prefs: could not save {}", path_));
    return false;
  }
  return true;
}

}  // namespace eng
