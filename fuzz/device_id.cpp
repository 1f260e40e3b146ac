// The device identifier: from the machine id's text, and from the text kept
// in the device-id file.
#include "fuzz/common.h"
#include "services/DeviceIdentity.h"

namespace {
// An empty string passes too, since no character falls outside the set, so callers test length or
// emptiness themselves.
bool IsLowerHex(const std::string& s) {
  return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  const std::string id = device_identity::FromMachineId(text);
  const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
  // Checked both ways: text of only spaces, tabs, carriage returns and line feeds must give an
  // empty identifier, and any other text a non-empty one.
  FUZZ_CHECK(id.empty() == blank, "a machine id gives an identifier unless it is blank");
  if (!id.empty()) {
    FUZZ_CHECK(id.size() == 64 && IsLowerHex(id), "the identifier is 64 lowercase hex digits");
    FUZZ_CHECK(device_identity::FromMachineId(" " + text + "\n") == id,
               "white space round the id changes nothing");
  }

  const std::string kept = device_identity::FromKeptText(text);
  if (!kept.empty()) {
    FUZZ_CHECK(kept.size() >= 16 && IsLowerHex(kept), "a kept identifier is 16 or more lowercase hex digits");
    // Feeding an accepted value back with a line feed added must return it unchanged.
    FUZZ_CHECK(device_identity::FromKeptText(kept + "\n") == kept, "a kept identifier keeps as it is");
  }
  fuzz::DropLog();
  return 0;
}
