/*
 * Checks how a vault file is laid out, sealed, opened and refused, working on bytes in memory. Two
 * helpers build the input: one runs the normal seal, the other repeats its steps by hand so that
 * the plaintext framing can be chosen freely. The tests then open such files or damaged copies and
 * compare the JSON or the exact error. The offsets used throughout are salt at 8, costs at 24,
 * nonce at 36 and payload at 60, with a 16-byte tag at the end.
 */
#include "store/vault_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "crypto/hkdf.hpp"
#include "crypto/random.hpp"
#include "crypto_test_support.hpp"

namespace quorix::store {
namespace {

const std::string kPassword = "correct horse battery staple";
const std::string kJson = R"({"entries":[],"folders":[],"history":[],"trash":[],"settings":{}})";

// Reads a little-endian number; four bytes must be there from the offset on. Each byte is widened
// before its shift, since a plain byte would promote to int and a top byte of 0x80 or more would
// shift into the sign.
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t offset) {
  return static_cast<std::uint32_t>(b[offset]) | static_cast<std::uint32_t>(b[offset + 1]) << 8 |
         static_cast<std::uint32_t>(b[offset + 2]) << 16 | static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

// A vault file around an arbitrary plaintext, sealed the way a save seals, so tests can plant any framing.
std::vector<std::uint8_t> file_with_plaintext(std::span<const std::uint8_t> plaintext,
                                              const crypto::KdfParams& costs = test::kTinyCosts) {
  const VaultHeader header{crypto::random_array<crypto::kSaltSize>(), costs, crypto::random_nonce()};
  const auto master = crypto::derive_master_key(test::bytes(kPassword), header.salt, costs);
  // The header is not passed to the encryption, so the tag covers the payload alone; header bytes
  // matter only through the key and nonce they yield.
  const auto sealed = crypto::encrypt_bytes(plaintext, crypto::derive_subkeys(*master).enc_key, header.nonce);
  const auto encoded = encode_vault_header(header);
  std::vector<std::uint8_t> file(encoded.begin(), encoded.end());
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

std::vector<std::uint8_t> sealed_file(const crypto::KdfParams& costs = test::kTinyCosts) {
  return *seal_vault_file(test::bytes(kJson), test::bytes(kPassword), costs);
}

// Folds opening into one comparable result, so a table can expect either text or an error.
Result<std::string> open_json(std::span<const std::uint8_t> file) {
  auto opened = open_vault_file(file, test::bytes(kPassword));
  if (!opened) return fail(opened.error());
  return test::text(opened->json());
}

TEST(VaultFile, SmallVaultGivesThe3900ByteLayout) {
  // Three different costs, so swapped fields would show. The JSON is 65 bytes, hence 3755 bytes of
  // padding fill the 3820.
  const auto file = sealed_file(crypto::KdfParams{40, 2, 1});
  ASSERT_EQ(file.size(), 3900u);  // 60 + 4 + 3820 + 16
  EXPECT_EQ(test::text(std::span(file).first(8)), std::string("VAULT\x01\x01\x00", 8));
  EXPECT_EQ(u32_at(file, 24), 40u);
  EXPECT_EQ(u32_at(file, 28), 2u);
  EXPECT_EQ(u32_at(file, 32), 1u);

  const auto opened = open_vault_file(file, test::bytes(kPassword));
  ASSERT_TRUE(opened);
  EXPECT_EQ(test::text(opened->json()), kJson);
  EXPECT_EQ(opened->plaintext.size(), 3824u);
  EXPECT_EQ(u32_at(opened->plaintext.span(), 0), kJson.size());
  EXPECT_EQ(opened->kdf_level, 0);
}

TEST(VaultFile, EverySealTakesAFreshSaltNonceAndPadding) {
  const auto a = sealed_file();
  const auto b = sealed_file();
  // The three-argument std::equal below reads as many bytes of b as of a, so the sizes must match
  // first.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_FALSE(std::equal(a.begin() + 8, a.begin() + 24, b.begin() + 8));   // salt
  EXPECT_FALSE(std::equal(a.begin() + 36, a.begin() + 60, b.begin() + 36));  // nonce
  EXPECT_FALSE(std::equal(a.begin() + 60, a.end(), b.begin() + 60));         // payload
  // A fresh key alone would already change the payload above, so the padding is compared before
  // encryption.
  const auto pa = frame_vault_json(test::bytes(kJson));
  const auto pb = frame_vault_json(test::bytes(kJson));
  EXPECT_FALSE(*pa == *pb);  // the padding is random
}

TEST(VaultFile, FramingPadsUpToTheMinimumPayload) {
  struct Case {
    std::size_t json, plaintext;
  };
  // JSON and padding together take at least 3820 bytes: 3819 gets one byte of padding, 3820 none,
  // and 3821 gives 4 + 3821 = 3825.
  const Case cases[] = {{0, 3824}, {100, 3824}, {3819, 3824}, {3820, 3824}, {3821, 3825}, {10000, 10004}};
  for (const auto& c : cases) {
    const std::string json(c.json, 'j');
    const auto plaintext = frame_vault_json(test::bytes(json));
    ASSERT_TRUE(plaintext);
    EXPECT_EQ(plaintext->size(), c.plaintext) << c.json;
    EXPECT_EQ(u32_at(plaintext->span(), 0), c.json);
    EXPECT_EQ(test::text(*unframe_vault_plaintext(plaintext->span())), json);

    // The in-place form expects four spare bytes before the JSON, which it overwrites with the
    // length.
    std::string in_place = std::string(kLengthPrefixSize, '\0') + json;
    ASSERT_TRUE(frame_vault_text(in_place));
    EXPECT_EQ(in_place.size(), c.plaintext) << c.json;
    EXPECT_EQ(u32_at(test::bytes(in_place), 0), c.json);
    EXPECT_EQ(test::text(*unframe_vault_plaintext(test::bytes(in_place))), json);
  }
}

// The prefix can state at most 4294967295 bytes; a longer input is an error rather than a cut-off
// length, and sealing passes the same error on.
TEST(VaultFile, JsonBeyondThe32BitLengthIsNotFramed) {
  const test::UntouchedRegion huge;
  ASSERT_TRUE(huge.ok());
  EXPECT_EQ(frame_vault_json(huge.bytes()).error(), AppError::serialization("vault too large to save"));
  EXPECT_EQ(seal_vault_file(huge.bytes(), test::bytes(kPassword), test::kTinyCosts).error(),
            AppError::serialization("vault too large to save"));
}

TEST(VaultFile, PlaintextFramingsOnLoad) {
  const auto prefixed = [](std::uint32_t length, std::string_view rest) {
    std::string p(4, '\0');
    std::memcpy(p.data(), &length, 4);  // little-endian machine, as the format
    return p + std::string(rest);
  };
  struct Case {
    std::string name;
    std::string plaintext;
    Result<std::string> json;
  };
  const std::string padded_635 = std::string(635, 'a') + "PADDING";
  // The length prefix is tried first and a leading brace is the fallback. In the bare JSON the
  // first four bytes read as 1852121723, far more than the 65 present, so the whole text is taken.
  // The prefix 100 also overshoots but starts with the letter d, so it is refused.
  const Case cases[] = {
      {"prefixed with padding", prefixed(2, "{}garbage"), "{}"},
      {"prefixed, no padding", prefixed(2, "{}"), "{}"},
      {"prefix whose first byte is {", prefixed(635, padded_635), std::string(635, 'a')},
      {"bare JSON", kJson, kJson},
      {"bare JSON shorter than a prefix", "{}", "{}"},
      {"prefix too long, no brace", prefixed(100, "{}"), fail(AppError::vault_corrupted())},
      {"empty", "", fail(AppError::vault_corrupted())},
      {"three bytes", "abc", fail(AppError::vault_corrupted())},
  };
  // 635 is 2 * 256 + 123, so its prefix starts with the byte of a brace; looking for the brace
  // first would misread that case.
  static_assert(635 % 256 == '{');
  for (const auto& c : cases) {
    EXPECT_EQ(open_json(file_with_plaintext(test::bytes(c.plaintext))), c.json) << c.name;
  }
}

// Length is judged before magic, magic before version, and all of them before the password. The
// doubly damaged case proves the second step: a wrong magic with version 2 still reports
// corruption. A payload under 16 bytes cannot hold a tag and reads as a wrong password, as 75 - 60
// = 15 does.
TEST(VaultFile, HeaderChecksComeInOrder) {
  const auto good = sealed_file();
  struct Case {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    Result<std::string> expected;
  };
  const Case cases[] = {
      {"59 bytes", [](auto& f) { f.resize(59); }, fail(AppError::legacy_vault_file())},
      {"empty", [](auto& f) { f.clear(); }, fail(AppError::legacy_vault_file())},
      {"magic letter", [](auto& f) { f[0] = 'v'; }, fail(AppError::vault_corrupted())},
      {"magic last byte", [](auto& f) { f[5] = 0x02; }, fail(AppError::vault_corrupted())},
      {"magic and version", [](auto& f) { f[5] = 0x00, f[6] = 2; }, fail(AppError::vault_corrupted())},
      {"version 2", [](auto& f) { f[6] = 2; }, fail(AppError::unsupported_version())},
      {"version 0", [](auto& f) { f[6] = 0; }, fail(AppError::unsupported_version())},
      {"reserved byte", [](auto& f) { f[7] = 0xff; }, kJson},
      {"header only", [](auto& f) { f.resize(60); }, fail(AppError::invalid_password())},
      {"payload shorter than a tag", [](auto& f) { f.resize(75); }, fail(AppError::invalid_password())},
      {"lanes 0", [](auto& f) { f[32] = 0; }, fail(AppError::crypto("lanes count is too small"))},
      {"memory 4 GiB",
       [](auto& f) { f[24] = f[25] = f[26] = f[27] = 0xff; },
       fail(AppError::crypto("memory cost is too large"))},
      {"passes 2^32-1",
       [](auto& f) { f[28] = f[29] = f[30] = f[31] = 0xff; },
       fail(AppError::crypto("time cost is too large"))},
  };
  for (const auto& c : cases) {
    auto file = good;
    c.damage(file);
    EXPECT_EQ(open_json(file), c.expected) << c.name;
  }
}

TEST(VaultFile, WrongPasswordIsInvalidPassword) {
  const auto file = sealed_file();
  EXPECT_EQ(open_vault_file(file, test::bytes("correct horse battery stapler")).error(), AppError::invalid_password());
  EXPECT_EQ(open_vault_file(file, {}).error(), AppError::invalid_password());
}

// Flipping any bit after the version byte either changes the key or nonce, or breaks the tag: the payload no longer
// opens. Only a cost that leaves the accepted range is told apart, before any derivation.
TEST(VaultFile, AnyFlippedBitOfSaltCostsNonceOrPayloadIsRefused) {
  const auto good = sealed_file();  // costs 8 KiB, 1 pass, 1 lane
  // Gives the error a flipped bit must cause, with b as the bit's place in the 32-bit cost. Memory
  // 8 is bit 3 alone, so flipping it leaves 0; bit 20 gives 1048584 KiB, above the limit. Passes
  // with bit 5 become 33, still accepted and merely a different key, while bit 6 gives 65.
  const auto expected_for = [](std::size_t offset, std::size_t bit) -> AppError {
    if (offset >= 24 && offset < 28) {  // memory: 8 KiB
      const std::size_t b = (offset - 24) * 8 + bit;
      if (b == 3) return AppError::crypto("memory cost is too small");
      if (b >= 20) return AppError::crypto("memory cost is too large");
    } else if (offset >= 28 && offset < 32) {  // passes: 1
      const std::size_t b = (offset - 28) * 8 + bit;
      if (b == 0) return AppError::crypto("time cost is too small");
      if (b >= 6) return AppError::crypto("time cost is too large");
    } else if (offset >= 32 && offset < 36) {  // lanes: 1
      const std::size_t b = (offset - 32) * 8 + bit;
      return AppError::crypto(b == 0 ? "lanes count is too small" : "lanes count is too large");
    }
    return AppError::invalid_password();
  };
  // Every bit of the header from the salt on and of the tag; in the ciphertext one bit per byte, its position
  // moving along, which reaches every byte and every bit position. Memory bits 17 to 19 are left out: they
  // stay within the limits and would each run a real 128 to 512 MiB derivation.
  const std::size_t tag_start = good.size() - crypto::kTagSize;
  // Starts at the salt, as the magic, version and reserved bytes follow other rules.
  for (std::size_t offset = 8; offset < good.size(); ++offset) {
    for (std::size_t bit = 0; bit < 8; ++bit) {
      const bool in_ciphertext = offset >= kVaultHeaderSize && offset < tag_start;
      if (in_ciphertext && bit != offset % 8) continue;
      if (offset == 26 && bit >= 1 && bit <= 3) continue;
      auto file = good;
      file[offset] ^= static_cast<std::uint8_t>(1u << bit);
      const auto opened = open_vault_file(file, test::bytes(kPassword));
      ASSERT_FALSE(opened) << offset << ":" << bit;
      EXPECT_EQ(opened.error(), expected_for(offset, bit)) << offset << ":" << bit;
    }
  }
}

// Lanes of 3 would be refused on opening, yet they read back here: reading the header does not
// check the cost limits.
TEST(VaultFile, HeaderRoundTrips) {
  const VaultHeader header{crypto::random_array<crypto::kSaltSize>(), crypto::KdfParams{1, 2, 3},
                           crypto::random_nonce()};
  const auto encoded = encode_vault_header(header);
  EXPECT_EQ(*read_vault_header(encoded), header);
  EXPECT_EQ(u32_at(encoded, 24), 1u);
  EXPECT_EQ(u32_at(encoded, 32), 3u);
}

}  // namespace
}  // namespace quorix::store
