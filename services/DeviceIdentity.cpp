// The digests come from nettle (a small library: libcrypto alone would add
// megabytes to the window's resident memory); the game's key is a setting
// of the build (QUILLANE_DEVICE_ID_KEY in CMake).
#include "services/DeviceIdentity.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

#include <random>

#include "platform/files.h"

#ifndef QUILLANE_DEVICE_ID_KEY
#error "QUILLANE_DEVICE_ID_KEY is set by the build (CMakeLists.txt)"
#endif

namespace device_identity {

Digest Sha256(std::string_view data) {
  Digest out{};
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
  sha256_digest(&ctx, out.size(), out.data());
  return out;
}

Digest HmacSha256(std::string_view key, std::string_view message) {
  Digest out{};
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha256_update(&ctx, message.size(), reinterpret_cast<const uint8_t*>(message.data()));
  hmac_sha256_digest(&ctx, out.size(), out.data());
  return out;
}

std::string ToHex(const uint8_t* bytes, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

}  // namespace device_identity

namespace {

// The game's own key: the identifier means something to this game only.
constexpr std::string_view kIdentityKey = QUILLANE_DEVICE_ID_KEY;
// A kept identifier is 32 hex digits (64 from the machine id); a longer text did not come from us.
constexpr size_t kMinIdLength = 16, kMaxIdLength = 128;

std::string Trim(std::string s) {
  const char* ws = " \t\r\n";
  s.erase(0, s.find_first_not_of(ws));
  auto e = s.find_last_not_of(ws);
  s.erase(e == std::string::npos ? 0 : e + 1);
  return s;
}

bool IsHexId(const std::string& s) {
  if (s.size() < kMinIdLength || s.size() > kMaxIdLength) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string device_identity::FromMachineId(const std::string& text) {
  const std::string machine = Trim(text);
  if (machine.empty()) return {};
  auto d = HmacSha256(kIdentityKey, machine);
  return ToHex(d.data(), d.size());
}

std::string device_identity::FromKeptText(const std::string& text) {
  std::string kept = Trim(text);
  return IsHexId(kept) ? kept : std::string();
}

DeviceIdentity::DeviceIdentity(std::string machine_id_path) : machine_id_path_(std::move(machine_id_path)) {}

std::string DeviceIdentity::unique_identifier() {
  if (!cached_.empty()) return cached_;
  std::string machine;
  if (eng::FileRead r = eng::read_file(machine_id_path_, eng::limits::kDeviceId, machine))
    cached_ = device_identity::FromMachineId(machine);
  else if (!r.absent)
    eng::log::warn("Cannot read the machine id " + machine_id_path_ + " (" + r.why + ")");
  if (!cached_.empty()) return cached_;

  const std::string file = eng::Paths::join(eng::Paths::persistent_data(), "device-id");
  std::string kept;
  if (eng::FileRead r = eng::read_file(file, eng::limits::kDeviceId, kept)) {
    cached_ = device_identity::FromKeptText(kept);
    if (!cached_.empty()) return cached_;
    eng::log::warn("The device-id file holds no identifier; a new one is made");
  } else if (!r.absent) {
    eng::log::warn("Cannot read the device-id file " + file + " (" + r.why + "); a new identifier is made");
  }
  // Not the game's seeded source: that one replays runs, and an identifier
  // must differ between machines.
  std::random_device rd;
  uint8_t bytes[16];
  for (auto& b : bytes) b = static_cast<uint8_t>(rd());
  cached_ = device_identity::ToHex(bytes, sizeof bytes);
  if (!eng::write_file_atomic(file, cached_ + "\n"))
    eng::log::warn("Could not keep the device identifier in " + file + "; it holds for this run only");
  return cached_;
}
