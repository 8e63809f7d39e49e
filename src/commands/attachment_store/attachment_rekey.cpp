#include "commands/attachment_store/attachment_rekey.hpp"

#include <string>

#include "commands/attachment_store/attachment_files.hpp"
#include "store/atomic_file.hpp"

namespace quorix::commands {
namespace {

using store::FolderHandle;

std::string with_extension(std::string_view id, std::string_view extension) {
  std::string name(id);
  name += extension;
  return name;
}

// One attachment file opened under `key`: `NotFound` when it is missing, `Serialization` with the system's text
// when it cannot be read, `VaultCorrupted` when it is too short or does not open.
Result<crypto::SecretBytes> open_attachment_file(const FolderHandle& dir, const std::string& name,
                                                 std::span<const std::uint8_t, crypto::kKeySize> key) {
  // A file longer than the largest attachment sealed could be is no attachment file; like any other file that
  // cannot be read (a FIFO or a link put there included), it is reported without being waited on.
  auto bytes = store::read_whole_file(dir, name, kAttachmentMaxBytes + kAttachmentHeaderSize + crypto::kTagSize);
  if (!bytes) {
    if (!store::entry_exists_in(dir, name)) return fail(AppError::not_found());
    return fail(std::move(bytes.error()));
  }
  if (bytes->size() < kAttachmentHeaderSize) return fail(AppError::vault_corrupted());
  const std::span<const std::uint8_t> file(*bytes);
  auto plain = crypto::decrypt_bytes(file.subspan(kAttachmentHeaderSize), key,
                                     file.first<crypto::kNonceSize>());
  if (!plain) return fail(AppError::vault_corrupted());
  return plain;
}

// The reading rule: a `.new` that opens under the current key is the attachment (the vault was saved under the
// new password before the renames were done), so it takes the `.bin`'s place; one that does not open was
// staged for a change that never reached the vault file, so it goes.
Result<crypto::SecretBytes> settle_and_open(const FolderHandle& dir, std::string_view id,
                                            std::span<const std::uint8_t, crypto::kKeySize> key) {
  const std::string target = attachment_file_name(id);
  const std::string pending = attachment_pending_name(id);
  // An add whose final rename failed after its vault was saved: the file is whole, and the vault names it. The
  // rename never replaces a `.bin`, and does nothing when there is no such file.
  (void)store::rename_without_replacing_in(dir, attachment_unsaved_name(id), target);
  if (store::entry_exists_in(dir, pending)) {
    auto opened = open_attachment_file(dir, pending, key);
    if (opened) {
      // Should the rename fail, the next read settles it again; the contents are right either way.
      (void)store::rename_in(dir, pending, target);
      return opened;
    }
    // A `.new` that cannot even be read may still be the winner: leave it for a later read.
    if (opened.error().kind == AppErrorKind::VaultCorrupted) (void)store::remove_file_in(dir, pending);
  }
  return open_attachment_file(dir, target, key);
}

}  // namespace

std::string attachment_file_name(std::string_view id) { return with_extension(id, ".bin"); }

std::string attachment_pending_name(std::string_view id) { return with_extension(id, ".new"); }

std::string attachment_unsaved_name(std::string_view id) { return with_extension(id, ".unsaved"); }

Result<std::vector<std::uint8_t>> seal_attachment(std::span<const std::uint8_t> plaintext,
                                                  std::span<const std::uint8_t, crypto::kKeySize> key) {
  const crypto::Nonce nonce = crypto::random_nonce();
  auto sealed = crypto::encrypt_bytes(plaintext, key, nonce);
  if (!sealed) return fail(std::move(sealed.error()));
  std::vector<std::uint8_t> file;
  file.reserve(nonce.size() + sealed->size());
  file.insert(file.end(), nonce.begin(), nonce.end());
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

Result<crypto::SecretBytes> read_attachment(const FolderHandle& dir, std::string_view id,
                                            std::span<const std::uint8_t, crypto::kKeySize> key) {
  auto opened = settle_and_open(dir, id, key);
  // The reader is told only that the attachment is not there, not why the system refused it.
  if (!opened && opened.error().kind == AppErrorKind::Serialization) return fail(AppError::not_found());
  return opened;
}

StagedAttachmentRekey::StagedAttachmentRekey(StagedAttachmentRekey&& other) noexcept
    : dir_(std::move(other.dir_)), pending_(std::move(other.pending_)) {
  other.pending_.clear();
}

StagedAttachmentRekey& StagedAttachmentRekey::operator=(StagedAttachmentRekey&& other) noexcept {
  if (this != &other) {
    discard();
    dir_ = std::move(other.dir_);
    pending_ = std::move(other.pending_);
    other.pending_.clear();
  }
  return *this;
}

StagedAttachmentRekey::~StagedAttachmentRekey() { discard(); }

void StagedAttachmentRekey::commit() noexcept {
  for (const auto& p : pending_) (void)store::rename_in(dir_, p.pending, p.target);
  pending_.clear();
}

void StagedAttachmentRekey::discard() noexcept {
  for (const auto& p : pending_) (void)store::remove_file_in(dir_, p.pending);
  pending_.clear();
}

Result<StagedAttachmentRekey> stage_attachment_rekey(const FolderHandle& dir, const std::vector<std::string>& ids,
                                                     std::span<const std::uint8_t, crypto::kKeySize> old_key,
                                                     std::span<const std::uint8_t, crypto::kKeySize> new_key) {
  StagedAttachmentRekey staged;  // removes its `.new` files on every early return
  auto own_dir = dir.duplicate();
  if (!own_dir) return fail(std::move(own_dir.error()));
  staged.dir_ = std::move(*own_dir);
  for (const std::string& id : ids) {
    auto plain = settle_and_open(dir, id, old_key);
    if (!plain) {
      const AppErrorKind kind = plain.error().kind;
      if (kind == AppErrorKind::NotFound || kind == AppErrorKind::VaultCorrupted) continue;
      return fail(std::move(plain.error()));
    }
    auto sealed = seal_attachment(plain->span(), new_key);
    if (!sealed) return fail(std::move(sealed.error()));
    const std::string pending = attachment_pending_name(id);
    // Recorded before the write, so that a `.new` left by a write that failed after its rename is removed too.
    staged.pending_.push_back({pending, attachment_file_name(id)});
    // Written whole and flushed under a temporary name, then renamed: a `.new` is never a partial file, and a
    // failed write takes its temporary file away again.
    if (auto written = store::replace_file_atomically(dir, pending, {std::span<const std::uint8_t>(*sealed)});
        !written) {
      return fail(std::move(written.error()));
    }
  }
  return staged;
}

}  // namespace quorix::commands
