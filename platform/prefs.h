// The preference store: integers and texts under text keys. Writes are seen
// by later reads at once; only save() makes them durable, by an atomic
// replace of one file (temporary file in the same folder, flushed, renamed
// over, folder synced), so a crash leaves the old store or the new one.
// A store file that cannot be read is moved aside with a log line and the
// game starts with an empty store.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace eng {

class PreferenceStore {
 public:
  using Value = std::variant<int64_t, std::string>;

  // The store of the running game (file in the persistent data folder).
  static PreferenceStore& instance();
  // Points the instance at a file and loads it (start-up, tests).
  static void open(const std::string& path);

  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Durable write; returns false (and logs) when the disk refused it.
  bool Save();

  const std::map<std::string, Value>& entries() const { return values_; }
  std::string to_json() const;  // one line, keys sorted
  const std::string& path() const { return path_; }

  bool load_file(const std::string& path);

 private:
  std::string path_;
  std::map<std::string, Value> values_;
};

}  // namespace eng
