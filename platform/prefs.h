// The preference store: integers and texts under text keys. Writes are seen
// by later reads at once; only save() makes them durable, by an atomic
// replace of one file (temporary file in the same folder, flushed, renamed
// over, folder synced), so a crash leaves the old store or the new one.
// A start never loses what the file held: a corrupt file is moved aside, a
// key of another type is skipped (a copy of the file kept), and a file that
// cannot be read at all is left alone and never saved over (prefs.cpp).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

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
  // Durable write; returns false (and logs) when the disk refused it, or when
  // the file was there at load but could not be read (save_held()).
  bool Save();
  bool save_held() const { return !held_.empty(); }

  // Saves asked for while a batch is open are made once, when it finishes:
  // a change of several steps reaches the disk as one replace, so the file
  // holds what it held before or all of the change.
  class Batch {
   public:
    explicit Batch(PreferenceStore& store) : store_(store) { ++store_.batch_depth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { finish(); }
    // The one save (when one was asked for); its result.
    bool finish();

   private:
    PreferenceStore& store_;
    bool done_ = false;
  };

  const std::map<std::string, Value>& entries() const { return values_; }
  std::string to_json() const;  // one line, keys sorted
  const std::string& path() const { return path_; }

  // true when the store now holds everything the file held (or there was no file).
  bool load_file(const std::string& path);
  // A store file's text as load_file reads it: false (why says) when it is no
  // store at all; keys of a type the store never writes are left out of out
  // and described in skipped.
  static bool parse(const std::string& text, std::map<std::string, Value>& out,
                    std::vector<std::string>& skipped, std::string& why);

 private:
  void hold_saves(std::string reason, const char* going_on_with);
  void keep_with_skipped_keys(const std::string& original, const std::vector<std::string>& skipped);

  std::string path_;
  std::map<std::string, Value> values_;
  std::string held_;  // why saves are refused this run; empty: they are not
  int batch_depth_ = 0;
  bool batch_wants_save_ = false;
};

}  // namespace eng
