// The desktop device identifier: the hash and HMAC against known vectors, a
// keyed hash of the machine id, a kept one read with a small limit, and a
// random one kept in the data folder when the machine has none, whose first
// characters make the guest name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "services/DeviceIdentity.h"
#include "tests/table/gs_fixture.h"

namespace {

class DeviceIdTest : public gstest::GSFixture {};

std::string Hex(const device_identity::Digest& d) {
  return device_identity::ToHex(d.data(), d.size());
}

TEST(DeviceIdentityHash, KnownVectors) {
  EXPECT_EQ(Hex(device_identity::Sha256("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(device_identity::Sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(device_identity::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Hex(device_identity::Sha256(std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // RFC 4231 test cases 2 and 6 (a key longer than the block).
  EXPECT_EQ(Hex(device_identity::HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(Hex(device_identity::HmacSha256(std::string(131, '\xaa'),
                                            "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST_F(DeviceIdTest, DeviceIdIsAKeyedHashOfTheMachineId) {
  const std::string machine = "0123456789abcdef0123456789abcdef";
  const std::string file = eng::Paths::join(dir_, "machine-id");
  WriteBytes(file, machine + "\n");
  DeviceIdentity a(file), b(file);
  const std::string id = a.unique_identifier();
  EXPECT_EQ(id.size(), 64u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id, b.unique_identifier());
  EXPECT_EQ(id.find(machine), std::string::npos);
  EXPECT_NE(id, Hex(device_identity::Sha256(machine)));  // keyed: not the plain hash
  EXPECT_FALSE(eng::file_exists(eng::Paths::join(eng::Paths::persistent_data(), "device-id")));
  // With the shipped key, the identifier earlier builds gave this machine: players keep theirs.
  if (std::string_view(QUILLANE_DEVICE_ID_KEY) == "Quillane device identity key v1 / 7f3a9c2e") {
    EXPECT_EQ(id, "5d49f4edb9f6dc2a6861c991b7e05d574d2ae481f0746ee757daa9b23627bf5e");
  }
}

// What is kept in "device-id" is read with a small limit; anything that is not
// an identifier is logged and replaced by a new one.
TEST_F(DeviceIdTest, DeviceIdFileThatHoldsNoIdentifierIsReplaced) {
  const std::string missing = eng::Paths::join(dir_, "no-such-machine-id");
  const std::string kept = eng::Paths::join(eng::Paths::persistent_data(), "device-id");
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* logged;
  };
  const Case cases[] = {
      {"50 MB of hex digits", [&] { WriteBytes(kept, std::string(50u << 20, 'a')); }, "larger than"},
      {"200 hex digits", [&] { WriteBytes(kept, std::string(200, 'b') + "\n"); }, "holds no identifier"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(kept.c_str(), 0644), 0); }, "pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(kept);
    c.make();
    eng::log::take_captured();
    const std::string id = DeviceIdentity(missing).unique_identifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(LoggedLine(c.logged), "");
    EXPECT_EQ(DeviceIdentity(missing).unique_identifier(), id) << "the new one is kept";
  }
}

TEST_F(DeviceIdTest, DeviceIdWithoutMachineIdIsKeptInTheDataFolder) {
  const std::string missing = eng::Paths::join(dir_, "no-such-machine-id");
  const std::string kept = eng::Paths::join(eng::Paths::persistent_data(), "device-id");
  const std::string id = DeviceIdentity(missing).unique_identifier();
  EXPECT_GE(id.size(), 16u);
  EXPECT_TRUE(eng::file_exists(kept));
  EXPECT_EQ(DeviceIdentity(missing).unique_identifier(), id);
  std::filesystem::remove(kept);
  EXPECT_NE(DeviceIdentity(missing).unique_identifier(), id);

  // The guest name takes the first four characters.
  device_->id = id;
  GS* gs = Boot();
  EXPECT_EQ(gs->myProfile.myInfo->username, "Guest-" + id.substr(0, 4));
}

}  // namespace
