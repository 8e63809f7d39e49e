/*
 * The salt and level are checked before the costly password stretch, and the first failing step
 * ends the derivation with its error. The session overload only gathers arguments for the other
 * one.
 */
#include "store/attachment_key.hpp"

#include "crypto/hkdf.hpp"
#include "crypto/kdf.hpp"

namespace quorix::store {

Result<crypto::SecretKey> derive_attachment_key(std::span<const std::uint8_t> master_password,
                                        std::optional<std::span<const std::uint8_t>> attachment_salt,
                                        std::uint8_t kdf_level) {
  // This check has to come first: taking a fixed-size first part of a shorter span is undefined,
  // and a longer salt is refused rather than cut.
  if (!attachment_salt || attachment_salt->size() != crypto::kSaltSize) {
    return fail(AppError::serialization("attachment salt missing or invalid"));
  }
  auto preset = crypto::kdf_preset(kdf_level);
  if (!preset) return fail(std::move(preset.error()));
  // The Argon2id output lives in a SecretKey, so it is wiped however this function is left.
  auto stretched = crypto::derive_master_key(master_password, attachment_salt->first<crypto::kSaltSize>(), *preset);
  if (!stretched) return fail(std::move(stretched.error()));
  return crypto::hkdf_sha256_key(stretched->span(), crypto::kAttachmentKeyLabel);
}

Result<crypto::SecretKey> derive_attachment_key(const Session& session) {
  const auto& salt = session.vault.settings.attachment_salt;
  // The salt is passed as a view into the session, so the session must stay unchanged during the
  // call.
  return derive_attachment_key(session.master_password.span(),
                               salt ? std::optional<std::span<const std::uint8_t>>(*salt) : std::nullopt,
                               session.kdf_level);
}

}  // namespace quorix::store
