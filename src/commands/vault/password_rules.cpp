/*
 * Zeroes the guarded password when the guard leaves scope; an optional holding no value is
 * skipped.
 */
#include "commands/vault/password_rules.hpp"

#include "crypto/secure_buffer.hpp"

namespace quorix::commands {

WipeOnExit::~WipeOnExit() {
  if (text_ != nullptr) crypto::wipe(*text_);
  if (optional_ != nullptr && optional_->has_value()) crypto::wipe(**optional_);
}

}  // namespace quorix::commands
