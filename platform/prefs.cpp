// The preference store. On disk it is one JSON object, keys sorted: an
// integer value is a JSON integer, a text is a JSON string
// ({"chips":50000,"name":"Guest"}). Anything else in the file (bad JSON, a
// cut-off file, a float, an array) makes the whole file unreadable: it is
// renamed to "<file>.corrupt-<date>-<time>" and the store starts empty.
#include "platform/prefs.h"

#include <cstdio>
#include <ctime>
#include <limits>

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

// Parses the file's text into values; false with a reason when it is not a store file.
bool parse_store(const std::string& text, std::map<std::string, PreferenceStore::Value>& out,
                 std::string& why) {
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
    const Json& v = it.value();
    if (v.is_string()) {
      out[it.key()] = v.get<std::string>();
    } else if (v.is_number_integer()) {
      // Only SetInt's range is ever written; anything wider did not come from us.
      const bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                            : (v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                               v.get<int64_t>() <= std::numeric_limits<int>::max());
      if (!fits) {
        why = fmt::format("key \"{}\" holds an integer out of range", it.key());
        return false;
      }
      out[it.key()] = v.get<int64_t>();
    } else {
      why = fmt::format("key \"{}\" holds a {}", it.key(), v.type_name());
      return false;
    }
  }
  return true;
}

// A name beside the file that no earlier copy uses.
std::string aside_name(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = fmt::format("{}.corrupt-{}", path, stamp);
  std::string name = base;
  for (int n = 2; file_exists(name); ++n) name = fmt::format("{}-{}", base, n);
  return name;
}

}  // namespace

PreferenceStore& PreferenceStore::instance() {
  static PreferenceStore store;
  return store;
}

void PreferenceStore::open(const std::string& path) {
  instance().load_file(path);
}

bool PreferenceStore::load_file(const std::string& path) {
  path_ = path;
  values_.clear();
  if (!file_exists(path)) return true;  // a fresh install
  std::string text;
  if (!read_text(path, text)) {
    // Present but unreadable (permissions, I/O): leave it where it is; a later save replaces it.
    log::error(fmt::format("prefs: cannot read {}; starting with an empty store", path));
    return false;
  }
  std::map<std::string, Value> loaded;
  std::string why;
  if (parse_store(text, loaded, why)) {
    values_ = std::move(loaded);
    return true;
  }
  const std::string aside = aside_name(path);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    log::error(fmt::format("prefs: store file {} is unreadable ({}); moved it to {} and started empty", path,
                           why, aside));
  } else if (write_file_atomic(aside, text)) {
    log::error(fmt::format("prefs: store file {} is unreadable ({}); copied it to {} and started empty", path,
                           why, aside));
  } else {
    log::error(
        fmt::format("prefs: store file {} is unreadable ({}) and could not be kept as {}; started empty",
                    path, why, aside));
  }
  return false;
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

bool PreferenceStore::Save() {
  if (path_.empty()) {
    log::error("prefs: save asked before the store was opened on a file");
    return false;
  }
  if (!write_file_atomic(path_, to_json() + "\n")) {
    log::error(fmt::format("prefs: could not save {}", path_));
    return false;
  }
  return true;
}

}  // namespace eng
