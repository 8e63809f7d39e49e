// The security check: what is actually stored on disk, so the user can compare the digest with another tool.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_results.hpp"

namespace quorix::commands {

// Appends each byte as two lower-case hexadecimal digits, high nibble first.
void append_hex(std::string& out, std::span<const std::uint8_t> bytes);

// The vault file's path, size, SHA-256 and first 32 bytes. Reads the file only: no session, no password.
Result<SecurityReport> cmd_verify_security(CommandContext& context);

}  // namespace quorix::commands
