// The device's unique identifier on the desktop. On Linux it is a keyed hash
// (HMAC-SHA256 with a key of this game's own) of /etc/machine-id, written as
// 64 lowercase hex digits, so the machine id itself is never exposed. A
// machine without one gets a random identifier kept in the file "device-id"
// of the persistent data folder.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace device_identity {
using Digest = std::array<uint8_t, 32>;
Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);
std::string ToHex(const uint8_t* bytes, size_t n);
// The identifier a machine id's text gives; empty when the text holds none.
std::string FromMachineId(const std::string& text);
// The identifier a device-id file's text keeps; empty when it holds none.
std::string FromKeptText(const std::string& text);
}  // namespace device_identity

class DeviceIdentity : public eng::DeviceId {
 public:
  // machine_id_path: where the machine id is read (tests point it elsewhere).
  explicit DeviceIdentity(std::string machine_id_path = "/etc/machine-id");
  // Worked out once, then the same text for the rest of the run.
  std::string unique_identifier() override;

 private:
  std::string machine_id_path_;
  std::string cached_;
};
