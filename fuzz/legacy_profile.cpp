// The legacy profile: a "myProfile" record of an earlier release, converted
// at start-up into the store's own keys, or left in the store untouched.
// Dictionary: fuzz/json.dict
#include <set>

#include "fuzz/common.h"
#include "platform/prefs.h"
#include "table/GS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GS* gs = new GS();  // the conversion reads and writes the store only
  const std::string text = fuzz::Text(data, size);
  const std::string dir = fuzz::ScratchDir() + "/legacy";
  fuzz::Clear(dir);
  auto& store = eng::PreferenceStore::instance();
  store.load_file(dir + "/prefs.json");  // no file yet: an empty store
  store.SetString("myProfile", text);
  store.SetInt("sound", 0);
  const auto before = store.entries();

  if (gs->ConvertLegacyProfile()) {
    std::set<std::string> keys;
    for (const auto& [key, value] : store.entries()) keys.insert(key);
    FUZZ_CHECK((keys == std::set<std::string>{"chip", "highestChip", "profileUrl", "username"}),
               "a converted store holds the four profile keys alone");
    FUZZ_CHECK(GS::ParseChipTextStrict(store.GetString("chip")).has_value(),
               "the chips convert to an integer");
    FUZZ_CHECK(GS::ParseChipTextStrict(store.GetString("highestChip")).has_value(),
               "the highest chips convert to an integer");
    std::string saved;
    FUZZ_CHECK(fuzz::ReadBack(store.path(), saved) && saved == store.to_json() + "\n",
               "the converted store is on disk");
  } else {
    FUZZ_CHECK(store.entries() == before, "a record that is not converted leaves the store as it was");
  }
  fuzz::DropLog();
  return 0;
}
