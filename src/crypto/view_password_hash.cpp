#include "crypto/view_password_hash.hpp"

#include <sodium.h>

#include <array>

#include "crypto/kdf.hpp"
#include "crypto/phc_string.hpp"
#include "crypto/sodium_runtime.hpp"

namespace quorix::crypto {

Result<std::string> hash_view_password(std::span<const std::uint8_t> password) {
  ensure_sodium_ready();
  std::array<char, crypto_pwhash_argon2id_STRBYTES> out{};
  if (crypto_pwhash_str_alg(out.data(), password_chars(password), password.size(),
                            kViewHashPasses, static_cast<std::size_t>(kViewHashMemoryKib) * 1024U,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return fail(AppError::crypto("memory allocation failed"));
  }
  return std::string(out.data());
}

Result<bool> verify_password_hash(std::span<const std::uint8_t> password, std::string_view stored) {
  auto phc = parse_phc_string(stored);
  if (!phc) return fail(std::move(phc.error()));
  if (phc->algorithm != "argon2id" && phc->algorithm != "argon2i") return false;
  if (!phc->salt || !phc->hash) return false;
  // The string's costs are refused beyond the same limits as a vault file's, so a planted string cannot make
  // this check allocate gigabytes or run for minutes.
  const auto m = phc->param_u32("m");
  const auto t = phc->param_u32("t");
  const auto p = phc->param_u32("p");
  if (!m || !t || !p || !check_kdf_params(KdfParams{*m, *t, *p})) return false;

  ensure_sodium_ready();
  // The reader above accepted only printable characters, so the text holds no NUL and passes whole as C text.
  const std::string text(stored);
  return crypto_pwhash_str_verify(text.c_str(), password_chars(password), password.size()) == 0;
}

}  // namespace quorix::crypto
