/*
 * Reads the whole vault file into memory, hashes it, and reports the digest and the opening bytes
 * as hex. Digest, size and opening bytes all come from that one read, so they describe the same
 * content even if the file is replaced meanwhile. The stat before it only decides whether there is
 * a file to report on.
 */
#include "commands/vault/security_report_commands.hpp"

#include <algorithm>
#include <array>

#include <sodium.h>
#include <sys/stat.h>

#include "store/atomic_file.hpp"
#include "store/storage_location.hpp"
#include "store/vault_file.hpp"
#include "text/utf8_text.hpp"

namespace quorix::commands {
namespace {

// The file's first bytes hold the magic, version, salt and the first two costs; the rest of the header is not
// shown.
constexpr std::size_t kShownPrefixBytes = 32;

}  // namespace

void append_hex(std::string& out, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out.reserve(out.size() + 2 * bytes.size());
  for (const std::uint8_t b : bytes) {
    // The byte 0xA3 gives 'a' from its high nibble (10), then '3' from its low one.
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

Result<SecurityReport> cmd_verify_security(CommandContext&) {
  auto path = store::resolve_vault_path();
  if (!path) return fail(std::move(path.error()));
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0) return fail(AppError::serialization("No vault file yet. Create and unlock a vault first."));
  auto file = store::read_whole_file(*path, store::kVaultFileMaxSize);
  if (!file) return fail(std::move(file.error()));

  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), file->data(), file->size());

  SecurityReport report;
  report.ok = true;
  report.vault_path = utf8_lossy(path->native());
  append_hex(report.file_hash_sha256, digest);
  report.file_size_bytes = file->size();
  // first() must not be asked for more than the span holds: a 10-byte file yields 10 bytes, so 20
  // digits.
  append_hex(report.first_bytes_hex,
             std::span<const std::uint8_t>(*file).first(std::min(file->size(), kShownPrefixBytes)));
  return report;
}

}  // namespace quorix::commands
