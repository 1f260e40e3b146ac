// The store file: its text read as a store, what a save of that store writes
// read back as the same store, and a start on that file losing nothing (the
// file kept as it was, or its bytes kept beside it).
// Dictionary: fuzz/json.dict
#include <filesystem>
#include <map>
#include <vector>

#include "fuzz/common.h"
#include "platform/files.h"
#include "platform/prefs.h"

namespace {

using Values = std::map<std::string, eng::PreferenceStore::Value>;

std::string Read(const std::string& path) {
  std::string text;
  FUZZ_CHECK(fuzz::ReadBack(path, text), "a file the store wrote can be read");
  return text;
}

// Every file beside the store whose name starts with prefix.
std::vector<std::string> Beside(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  Values values;
  std::vector<std::string> skipped;
  std::string why;
  const bool parsed = eng::PreferenceStore::parse(text, values, skipped, why);
  FUZZ_CHECK(parsed || !why.empty(), "a refused file says why");

  if (parsed) {
    // What a save writes reads back as the same store, with nothing skipped.
    eng::PreferenceStore store;
    for (const auto& [key, value] : values) {
      if (const int64_t* i = std::get_if<int64_t>(&value))
        store.SetInt(key, static_cast<int>(*i));
      else
        store.SetString(key, std::get<std::string>(value));
    }
    Values again;
    std::vector<std::string> skipped_again;
    FUZZ_CHECK(eng::PreferenceStore::parse(store.to_json(), again, skipped_again, why),
               "a saved store parses");
    FUZZ_CHECK(skipped_again.empty(), "a saved store has no key of another type");
    FUZZ_CHECK(again == values, "a saved store reads back as the same values");
  }

  // A start on this file: the store holds what parsed, and the file's bytes survive.
  const std::string dir = fuzz::ScratchDir() + "/store";
  fuzz::Clear(dir);
  const std::string path = dir + "/prefs.json";
  FUZZ_CHECK(eng::write_file_atomic(path, text), "the scratch file is written");
  eng::PreferenceStore store;
  const bool whole = store.load_file(path);
  FUZZ_CHECK(whole == (parsed && skipped.empty()), "load_file says whether it took the whole file");
  if (parsed) {
    FUZZ_CHECK(store.entries() == values, "the store holds what the file's keys held");
    if (skipped.empty()) {
      FUZZ_CHECK(Read(path) == text, "a clean file is left as it was");
    } else {
      const auto copies = Beside(dir, "prefs.json.badkeys-");
      FUZZ_CHECK(copies.size() == 1 && Read(copies[0]) == text, "the original is kept beside the store");
      Values cleaned;
      std::vector<std::string> none;
      FUZZ_CHECK(
          eng::PreferenceStore::parse(Read(path), cleaned, none, why) && none.empty() && cleaned == values,
          "the store file now holds the other keys");
    }
  } else {
    const auto aside = Beside(dir, "prefs.json.corrupt-");
    FUZZ_CHECK(aside.size() == 1 && Read(aside[0]) == text, "a corrupt file is moved aside whole");
    FUZZ_CHECK(store.entries().empty(), "a corrupt file starts an empty store");
  }
  fuzz::DropLog();
  return 0;
}
