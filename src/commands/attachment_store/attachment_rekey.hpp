// Attachment files under a changing master password.
//
// The attachment key comes from the master password, so a change of password re-encrypts every attachment file.
// It does so in two steps around the vault's own save: first each `<id>.bin` is sealed again under the new key
// into `<id>.new` beside it; only once the vault file holds the new password are the `.new` files renamed over
// the `.bin` files. A crash between the vault's save and the last rename leaves both files of an attachment on
// disk, and the reading rule below settles that: of `<id>.new` and `<id>.bin`, the one that opens with the
// current key wins and the other is removed. Every reader of attachment files goes through that rule.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/cipher.hpp"
#include "store/folder_handle.hpp"
#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::commands {

// An attachment file is the nonce, then the ciphertext and its tag.
inline constexpr std::size_t kAttachmentHeaderSize = crypto::kNonceSize;

// `<id>.bin`, the name of an attachment's file in the attachments folder; `id` is the attachment's hyphenated
// lower-case UUID text.
std::string attachment_file_name(std::string_view id);
// `<id>.new`: the same attachment re-encrypted under a new key, waiting for its rename.
std::string attachment_pending_name(std::string_view id);
// `<id>.unsaved`: a new attachment's file before the vault that names it is saved (attachment_save_steps.hpp).
std::string attachment_unsaved_name(std::string_view id);

// The bytes of an attachment file for `plaintext` under `key`, with a fresh nonce.
Result<std::vector<std::uint8_t>> seal_attachment(std::span<const std::uint8_t> plaintext,
                                                  std::span<const std::uint8_t, crypto::kKeySize> key);

// The plaintext of the attachment `id` under the current key, after settling a leftover `<id>.new` (and giving an
// `<id>.unsaved` its final name when there is no `<id>.bin`: the caller reads only what the saved vault names).
// A missing or unreadable file is `NotFound`; a file too short for its nonce or one that does not open under
// `key` is `VaultCorrupted`.
Result<crypto::SecretBytes> read_attachment(const store::FolderHandle& dir, std::string_view id,
                                            std::span<const std::uint8_t, crypto::kKeySize> key);

// Attachment files sealed again under a new key, written as `<id>.new` and not yet in place.
class StagedAttachmentRekey {
 public:
  StagedAttachmentRekey() = default;
  StagedAttachmentRekey(const StagedAttachmentRekey&) = delete;
  StagedAttachmentRekey& operator=(const StagedAttachmentRekey&) = delete;
  StagedAttachmentRekey(StagedAttachmentRekey&& other) noexcept;
  StagedAttachmentRekey& operator=(StagedAttachmentRekey&& other) noexcept;
  // Whatever was neither committed nor discarded is discarded: a `.new` must not outlive a change that failed.
  ~StagedAttachmentRekey();

  // Moves every `.new` over its `.bin`. Call only once the vault file holds the new password. A rename that
  // fails leaves both files, which the reading rule settles in favour of the `.new`.
  void commit() noexcept;
  // Removes every `.new`; the `.bin` files still open with the old key.
  void discard() noexcept;

  std::size_t size() const noexcept { return pending_.size(); }

 private:
  friend Result<StagedAttachmentRekey> stage_attachment_rekey(const store::FolderHandle&,
                                                              const std::vector<std::string>&,
                                                              std::span<const std::uint8_t, crypto::kKeySize>,
                                                              std::span<const std::uint8_t, crypto::kKeySize>);
  struct Pending {
    std::string pending;
    std::string target;
  };
  store::FolderHandle dir_;  // the attachments folder the `.new` files were written in
  std::vector<Pending> pending_;
};

// Seals each attachment in `ids` again, from `old_key` to `new_key`, as a durable `<id>.new`. An attachment
// whose file is missing, or no longer opens under the old key, cannot be read under any key and is left alone.
// A file that cannot be read or a `.new` that cannot be written fails the whole step, with every `.new` of this
// call removed again.
Result<StagedAttachmentRekey> stage_attachment_rekey(const store::FolderHandle& dir,
                                                     const std::vector<std::string>& ids,
                                                     std::span<const std::uint8_t, crypto::kKeySize> old_key,
                                                     std::span<const std::uint8_t, crypto::kKeySize> new_key);

}  // namespace quorix::commands
