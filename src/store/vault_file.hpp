// The bytes of the vault file, without any file I/O:
//
//   offset  size  field
//        0     6  magic "VAULT" 0x01
//        6     1  format version, 1
//        7     1  reserved (written 0, never read)
//        8    16  Argon2id salt
//       24     4  memory cost in KiB      (all integers little-endian, unsigned 32-bit)
//       28     4  passes
//       32     4  lanes
//       36    24  XChaCha20-Poly1305 nonce
//       60  n+16  sealed plaintext: ciphertext then tag
//
// The plaintext is a 4-byte JSON length L, the JSON, then random padding up to MIN_PAYLOAD_LEN bytes of JSON and
// padding together, so small vaults all give files of one size. A plaintext that is bare JSON (no length, no
// padding) is read too, and never written. The header is not authenticated on its own, but the key and nonce
// come from it, so any change to it makes the payload fail to open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crypto/cipher.hpp"
#include "crypto/kdf.hpp"
#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

inline constexpr std::array<std::uint8_t, 6> kVaultMagic = {'V', 'A', 'U', 'L', 'T', 0x01};
inline constexpr std::uint8_t kVaultFormatVersion = 1;
inline constexpr std::size_t kVaultHeaderSize = 60;
inline constexpr std::size_t kLengthPrefixSize = 4;
// The least length of the JSON and its padding together.
inline constexpr std::size_t MIN_PAYLOAD_LEN = 3820;
// The longest file the format can describe: the header, the 32-bit length prefix, the longest JSON that prefix
// can express (no padding is added to it) and the tag. A longer file is not a vault file and is not read.
inline constexpr std::uint64_t kVaultFileMaxSize =
    kVaultHeaderSize + kLengthPrefixSize + std::uint64_t{0xFFFF'FFFF} + crypto::kTagSize;

struct VaultHeader {
  crypto::Salt salt{};
  crypto::KdfParams costs;
  crypto::Nonce nonce{};

  friend bool operator==(const VaultHeader&, const VaultHeader&) = default;
};

std::array<std::uint8_t, kVaultHeaderSize> encode_vault_header(const VaultHeader& header);

// Reads the header at the start of a whole file: `LegacyVaultFile` when shorter than the header,
// `VaultCorrupted` for another magic, `UnsupportedVersion` for another version.
Result<VaultHeader> read_vault_header(std::span<const std::uint8_t> file);

// Length prefix, JSON and padding. JSON longer than the 32-bit length can express is `Serialization`
// "vault too large to save".
Result<crypto::SecretBytes> frame_vault_json(std::span<const std::uint8_t> json);
// The same plaintext made where the JSON lies: `text` holds kLengthPrefixSize bytes kept for the length, then the
// JSON; the length is filled in and the padding appended, so a large vault's JSON is not copied once more. On
// failure `text` is left as it was.
Result<void> frame_vault_text(std::string& text);

// The JSON inside a decrypted plaintext: the prefixed form when its length fits, else the bare form when the
// plaintext starts with "{", else `VaultCorrupted`. The result points into `plaintext`.
Result<std::span<const std::uint8_t>> unframe_vault_plaintext(std::span<const std::uint8_t> plaintext);

// The slow half of a save: a fresh salt and nonce, and the payload key derived from the password at `costs`.
// It needs nothing of the vault, so a save can build the plaintext while this runs.
struct VaultSealing {
  VaultHeader header;
  crypto::SecretKey enc_key;
};
Result<VaultSealing> derive_vault_sealing(std::span<const std::uint8_t> password, const crypto::KdfParams& costs);

// A vault file as written: the header, then the sealed payload.
struct SealedVaultFile {
  std::array<std::uint8_t, kVaultHeaderSize> header{};
  std::vector<std::uint8_t> payload;

  std::vector<std::uint8_t> bytes() const;  // the two joined, as the file holds them
};
Result<SealedVaultFile> seal_vault_plaintext(const VaultSealing& sealing, std::span<const std::uint8_t> plaintext);

// A whole vault file holding `json`, sealed under `password` at `costs` with a fresh salt, nonce and padding.
Result<std::vector<std::uint8_t>> seal_vault_file(std::span<const std::uint8_t> json,
                                                  std::span<const std::uint8_t> password,
                                                  const crypto::KdfParams& costs);

struct OpenedVaultFile {
  crypto::SecretBytes plaintext;
  std::size_t json_offset = 0;
  std::size_t json_size = 0;
  std::uint8_t kdf_level = 0;  // the preset nearest to the stored costs

  std::span<const std::uint8_t> json() const { return plaintext.span().subspan(json_offset, json_size); }
};

// The payload key of a file with this header: Argon2id at the header's salt and costs (refused before any work
// when beyond our limits), then the encryption sub-key.
Result<crypto::SecretKey> derive_vault_key(const VaultHeader& header, std::span<const std::uint8_t> password);

// Opens the payload (the bytes after the header) and finds the JSON in it. A payload that does not open, for a
// wrong password or damaged bytes alike, is `InvalidPassword`.
Result<OpenedVaultFile> open_vault_payload(const VaultHeader& header, const crypto::SecretKey& enc_key,
                                           std::span<const std::uint8_t> payload);

// The three steps above on a whole file held in memory.
Result<OpenedVaultFile> open_vault_file(std::span<const std::uint8_t> file, std::span<const std::uint8_t> password);

}  // namespace quorix::store
