/*
 * Checks the HKDF-SHA-256 functions and the keys derived with them. Extract turns salt and input
 * into a pseudorandom key, and expand stretches that key to the wanted length under a label. The
 * published vectors test the two steps separately, and the last test fixes the keys that come out
 * for a known master key.
 */
#include "crypto/hkdf.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "crypto_test_support.hpp"

namespace quorix::crypto {
namespace {

// The bytes from `from` up to but not including `to`. The bounds are ints because a range ending
// with 0xff needs 0x100 as its end, which no byte can hold.
std::vector<std::uint8_t> range(int from, int to) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(to - from));
  std::iota(out.begin(), out.end(), static_cast<std::uint8_t>(from));
  return out;
}

std::vector<std::uint8_t> to_vector(std::span<const std::uint8_t> b) { return {b.begin(), b.end()}; }

// RFC 5869, appendix A, test cases 1 to 3 (SHA-256).
TEST(Hkdf, MatchesRfc5869TestVectors) {
  struct Case {
    std::vector<std::uint8_t> ikm, salt, info;
    std::string prk, okm;
  };
  const Case cases[] = {
      {std::vector<std::uint8_t>(22, 0x0b), range(0x00, 0x0d), range(0xf0, 0xfa),
       "077709362c2e32df0ddc3f0dc47bba6390b6c73bb50f9c3122ec844ad7c2b3e5",
       "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
      {range(0x00, 0x50), range(0x60, 0xb0), range(0xb0, 0x100),
       "06a6b88c5853361a06104c9ceb35b45cef760014904671014a193f40c15fc244",
       "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09da3275600c2f0"
       "9b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
      {std::vector<std::uint8_t>(22, 0x0b), {}, {},
       "19ef24a32c717b167f33a91d6f648bdf96596776afdb6377ac434c1c293ccb04",
       "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
  };
  for (const auto& c : cases) {
    const SecretKey prk = hkdf_sha256_extract(c.salt, c.ikm);
    EXPECT_EQ(to_vector(prk.span()), test::hex(c.prk));
    // Expand fills the buffer it is given, so its size sets the output length: two hex digits a
    // byte, so 84 digits ask for 42 bytes.
    std::vector<std::uint8_t> okm(c.okm.size() / 2);
    ASSERT_TRUE(hkdf_sha256_expand(prk, c.info, okm));
    EXPECT_EQ(okm, test::hex(c.okm));
  }
}

TEST(Hkdf, ExpandRefusesMoreThan255Blocks) {
  const SecretKey prk = hkdf_sha256_extract({}, test::bytes("ikm"));
  // HKDF allows at most 255 blocks of 32 bytes, 8160 in all. One byte more is refused with an
  // error, and exactly the maximum still works.
  std::vector<std::uint8_t> out(kHkdfMaxOutput + 1);
  EXPECT_EQ(hkdf_sha256_expand(prk, {}, out).error(), AppError::crypto("HKDF output is too long"));
  out.resize(kHkdfMaxOutput);
  EXPECT_TRUE(hkdf_sha256_expand(prk, {}, out));
}

TEST(Hkdf, LabelsAreFixedAscii) {
  EXPECT_EQ(kVaultEncKeyLabel, "quorix.vault.enc");
  EXPECT_EQ(kVaultMacKeyLabel, "quorix.vault.mac");
  EXPECT_EQ(kAttachmentKeyLabel, "quorix.attachment.key.1");
}

// Pins the whole key schedule (no salt, the exact labels): every stored file depends on it. The expected keys
// were computed independently.
TEST(DeriveSubkeys, GivesTheTwoLabelledExpansions) {
  std::array<std::uint8_t, 32> raw{};
  raw.fill(0x42);
  const SecretKey master{std::span<const std::uint8_t, 32>(raw)};
  const SubKeys keys = derive_subkeys(master);
  EXPECT_EQ(to_vector(keys.enc_key.span()), test::hex("1660f81e723b6e57460edf31e4d468472468c68d5c7dcd300fff48dc5836e1d3"));
  EXPECT_EQ(to_vector(keys.mac_key.span()), test::hex("85c8d9f6afa0fadb9d0060c89f404a43b4a4253bf8d1e054c3eed8f95d18004a"));
  // The attachment key is expanded from the master key itself, not from one of the two subkeys,
  // and differs from them only by its label.
  EXPECT_EQ(to_vector(hkdf_sha256_key(master.span(), kAttachmentKeyLabel).span()),
            test::hex("49f9c25661e0a05b62db426efc4ee12ccdcde6444a0ed21264a87c81ef36e1f0"));
}

}  // namespace
}  // namespace quorix::crypto
