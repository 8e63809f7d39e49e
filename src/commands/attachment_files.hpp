// The attachment files beside the vault: reading the file the user picked, naming, writing, opening and
// removing the encrypted copies. Each encrypted file is a 24-byte nonce followed by ciphertext and tag.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "crypto/cipher.hpp"
#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::uint64_t kAttachmentMaxBytes = 25ull * 1024 * 1024;

// The name shown for a picked file: its last path component; "file" when that is "..", when there is none (a
// root) or when it is not UTF-8.
std::string attachment_display_name(std::string_view path);

// The picked file's bytes. The path is opened once and never blocks (a pipe or device is refused, not waited
// on); only a regular file is read, and no more than the limit plus one byte. Refusals: the system's text,
// "File too large (max 25 MB)", "File is empty" — all `Serialization`.
Result<crypto::SecretBytes> read_attachment_source(const std::string& path);

// `<id>.bin` in `dir`; `id_text` must be the canonical text of a parsed id, never text from a request.
std::filesystem::path attachment_file_path(const std::filesystem::path& dir, std::string_view id_text);

// Writes nonce and sealed bytes to a temporary file (mode 0600), flushes it and renames it into place.
Result<void> store_attachment_file(const std::filesystem::path& file, std::span<const std::uint8_t> nonce,
                                   std::span<const std::uint8_t> sealed);

// The plaintext of an attachment file: `NotFound` when it cannot be read, `VaultCorrupted` when it is shorter
// than a nonce or does not open under `key`.
Result<crypto::SecretBytes> open_attachment_file(const std::filesystem::path& file,
                                                 std::span<const std::uint8_t, crypto::kKeySize> key);

// Removes the file; a missing file or any other failure is ignored.
void remove_attachment_file(const std::filesystem::path& file) noexcept;

}  // namespace quorix::commands
