/*
 * Turns vault JSON into the bytes of a sealed file and back, working purely in memory. Sealing
 * frames the JSON with its length and padding, derives a key from the password and a fresh salt,
 * encrypts the frame and puts the encoded header in front. Opening runs the other way: the header
 * supplies salt, costs and nonce, the key is derived again, and the decrypted frame is cut back to
 * the JSON. The steps can be called one by one, which lets a caller overlap the slow derivation
 * with other work.
 */
#include "store/vault_file.hpp"

#include <algorithm>
#include <limits>

#include "crypto/hkdf.hpp"
#include "crypto/random.hpp"

namespace quorix::store {

namespace {

// Each offset is where the field before it ends: the 16-byte salt runs from 8 to 24, three 4-byte
// costs reach 36, and the 24-byte nonce ends at 60. Encoding and reading share these offsets, so
// moving one changes the file format.
constexpr std::size_t kSaltOffset = 8;
constexpr std::size_t kMemoryOffset = 24;
constexpr std::size_t kPassesOffset = 28;
constexpr std::size_t kLanesOffset = 32;
constexpr std::size_t kNonceOffset = 36;
static_assert(kNonceOffset + crypto::kNonceSize == kVaultHeaderSize);

// Lowest byte first, whatever the machine's own order: 1000 (0x3E8) is stored as E8 03 00 00.
void put_u32_le(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get_u32_le(const std::uint8_t* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

bool fits_length_prefix(std::size_t json_size) { return json_size <= std::numeric_limits<std::uint32_t>::max(); }

AppError too_large_to_save() { return AppError::serialization("vault too large to save"); }

// Small vaults are padded up to one size, so that the file does not tell how little it holds.
std::size_t padding_for(std::size_t json_size) { return json_size < MIN_PAYLOAD_LEN ? MIN_PAYLOAD_LEN - json_size : 0; }

}  // namespace

std::array<std::uint8_t, kVaultHeaderSize> encode_vault_header(const VaultHeader& header) {
  std::array<std::uint8_t, kVaultHeaderSize> out{};
  std::copy(kVaultMagic.begin(), kVaultMagic.end(), out.begin());
  out[6] = kVaultFormatVersion;
  out[7] = 0;  // reserved
  std::copy(header.salt.begin(), header.salt.end(), out.begin() + kSaltOffset);
  put_u32_le(out.data() + kMemoryOffset, header.costs.memory_kib);
  put_u32_le(out.data() + kPassesOffset, header.costs.passes);
  put_u32_le(out.data() + kLanesOffset, header.costs.lanes);
  std::copy(header.nonce.begin(), header.nonce.end(), out.begin() + kNonceOffset);
  return out;
}

Result<VaultHeader> read_vault_header(std::span<const std::uint8_t> file) {
  // The length comes first because the later reads rely on it: 59 bytes stop here, 60 cover all
  // the offsets below.
  if (file.size() < kVaultHeaderSize) return fail(AppError::legacy_vault_file());
  if (!std::equal(kVaultMagic.begin(), kVaultMagic.end(), file.begin())) return fail(AppError::vault_corrupted());
  if (file[6] != kVaultFormatVersion) return fail(AppError::unsupported_version());
  VaultHeader header;
  std::copy_n(file.begin() + kSaltOffset, crypto::kSaltSize, header.salt.begin());
  header.costs.memory_kib = get_u32_le(file.data() + kMemoryOffset);
  header.costs.passes = get_u32_le(file.data() + kPassesOffset);
  header.costs.lanes = get_u32_le(file.data() + kLanesOffset);
  std::copy_n(file.begin() + kNonceOffset, crypto::kNonceSize, header.nonce.begin());
  return header;
}

Result<crypto::SecretBytes> frame_vault_json(std::span<const std::uint8_t> json) {
  if (!fits_length_prefix(json.size())) return fail(too_large_to_save());
  // JSON of 1000 bytes gets 2820 bytes of padding, so the plaintext is 4 + 3820 = 3824 bytes; JSON
  // of 3820 bytes or more gets none.
  const std::size_t padding = padding_for(json.size());
  crypto::SecretBytes plaintext;
  plaintext.reserve(kLengthPrefixSize + json.size() + padding);
  std::array<std::uint8_t, kLengthPrefixSize> prefix{};
  put_u32_le(prefix.data(), static_cast<std::uint32_t>(json.size()));
  plaintext.append(prefix);
  plaintext.append(json);
  if (padding > 0) {
    crypto::SecretBytes random_padding(padding);
    crypto::random_bytes(random_padding.span());
    plaintext.append(random_padding.span());
  }
  return plaintext;
}

Result<void> frame_vault_text(std::string& text) {
  // Needs at least kLengthPrefixSize bytes in `text`; with fewer, the unsigned subtraction wraps
  // to a huge number.
  const std::size_t json_size = text.size() - kLengthPrefixSize;
  if (!fits_length_prefix(json_size)) return fail(too_large_to_save());
  put_u32_le(reinterpret_cast<std::uint8_t*>(text.data()), static_cast<std::uint32_t>(json_size));
  const std::size_t padding = padding_for(json_size);
  text.resize(text.size() + padding);
  crypto::random_bytes(std::span(reinterpret_cast<std::uint8_t*>(text.data()) + text.size() - padding, padding));
  return {};
}

Result<std::span<const std::uint8_t>> unframe_vault_plaintext(std::span<const std::uint8_t> plaintext) {
  if (plaintext.empty()) return fail(AppError::vault_corrupted());
  if (plaintext.size() >= kLengthPrefixSize) {
    // The length also cuts off the padding: 1000 in a 3824-byte plaintext yields bytes 4 to 1003.
    // Bare JSON that starts with {"ab reads as a length of about 1.65 billion, which a smaller
    // plaintext cannot hold, so it falls through to the test below.
    const std::uint32_t length = get_u32_le(plaintext.data());
    // Checked before the bare form: a prefix whose first byte happens to be "{" is still a prefix.
    if (length <= plaintext.size() - kLengthPrefixSize) return plaintext.subspan(kLengthPrefixSize, length);
  }
  // Also reached by plaintexts under four bytes, such as {}, which have no room for a prefix.
  if (plaintext.front() == '{') return plaintext;
  return fail(AppError::vault_corrupted());
}

Result<VaultSealing> derive_vault_sealing(std::span<const std::uint8_t> password, const crypto::KdfParams& costs) {
  // Salt and nonce belong to one save, and both go into the header for opening. Sealing a second
  // plaintext with the same VaultSealing would repeat a nonce under one key, which
  // XChaCha20-Poly1305 does not allow.
  VaultSealing sealing{VaultHeader{crypto::random_array<crypto::kSaltSize>(), costs, crypto::random_nonce()},
                       crypto::SecretKey{}};
  auto master_key = crypto::derive_master_key(password, sealing.header.salt, costs);
  if (!master_key) return fail(std::move(master_key.error()));
  sealing.enc_key = std::move(crypto::derive_subkeys(*master_key).enc_key);
  return sealing;
}

Result<SealedVaultFile> seal_vault_plaintext(const VaultSealing& sealing, std::span<const std::uint8_t> plaintext) {
  auto payload = crypto::encrypt_bytes(plaintext, sealing.enc_key, sealing.header.nonce);
  if (!payload) return fail(std::move(payload.error()));
  return SealedVaultFile{encode_vault_header(sealing.header), std::move(*payload)};
}

std::vector<std::uint8_t> SealedVaultFile::bytes() const {
  std::vector<std::uint8_t> file;
  file.reserve(header.size() + payload.size());
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

Result<std::vector<std::uint8_t>> seal_vault_file(std::span<const std::uint8_t> json,
                                                  std::span<const std::uint8_t> password,
                                                  const crypto::KdfParams& costs) {
  // Framing first: a vault too large to save is refused before the slow key derivation.
  auto plaintext = frame_vault_json(json);
  if (!plaintext) return fail(std::move(plaintext.error()));
  auto sealing = derive_vault_sealing(password, costs);
  if (!sealing) return fail(std::move(sealing.error()));
  auto sealed = seal_vault_plaintext(*sealing, plaintext->span());
  if (!sealed) return fail(std::move(sealed.error()));
  return sealed->bytes();
}

// Must mirror derive_vault_sealing: with another salt, other costs or another sub-key, saved files
// would not open.
Result<crypto::SecretKey> derive_vault_key(const VaultHeader& header, std::span<const std::uint8_t> password) {
  auto master_key = crypto::derive_master_key(password, header.salt, header.costs);
  if (!master_key) return fail(std::move(master_key.error()));
  return std::move(crypto::derive_subkeys(*master_key).enc_key);
}

Result<OpenedVaultFile> open_vault_payload(const VaultHeader& header, const crypto::SecretKey& enc_key,
                                           std::span<const std::uint8_t> payload) {
  auto plaintext = decrypt_bytes(payload, enc_key, header.nonce);
  if (!plaintext) return fail(AppError::invalid_password());

  auto json = unframe_vault_plaintext(plaintext->span());
  if (!json) return fail(std::move(json.error()));

  OpenedVaultFile opened;
  // Kept as an offset because the span points into the buffer that is moved away below: 4 for the
  // prefixed form, 0 for bare JSON. Both values must be taken before that move.
  opened.json_offset = static_cast<std::size_t>(json->data() - plaintext->data());
  opened.json_size = json->size();
  opened.plaintext = std::move(*plaintext);
  opened.kdf_level = crypto::kdf_level_from_params(header.costs.memory_kib, header.costs.passes);
  return opened;
}

Result<OpenedVaultFile> open_vault_file(std::span<const std::uint8_t> file, std::span<const std::uint8_t> password) {
  auto header = read_vault_header(file);
  if (!header) return fail(std::move(header.error()));
  auto enc_key = derive_vault_key(*header, password);
  if (!enc_key) return fail(std::move(enc_key.error()));
  // Stays in bounds because read_vault_header refused files under 60 bytes; a file of exactly 60
  // passes an empty payload.
  return open_vault_payload(*header, *enc_key, file.subspan(kVaultHeaderSize));
}

}  // namespace quorix::store
