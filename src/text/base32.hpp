// Base32 (RFC 4648 alphabet, upper case, no padding) for authenticator secrets.
//
// Decoding is strict on purpose: a stored secret either decodes exactly or not at all, so a code is never
// computed from a silently "repaired" secret.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// Accepts only A-Z and 2-7; anything else (lower case, '=', blanks, 0, 1, 8, 9, non-ASCII) gives nullopt.
// n characters give floor(5n/8) bytes; the bits of an incomplete last byte are dropped.
std::optional<std::vector<std::uint8_t>> base32_decode_strict(std::string_view text);

// ceil(8m/5) characters for m bytes, without padding.
std::string base32_encode(std::span<const std::uint8_t> bytes);

}  // namespace quorix
