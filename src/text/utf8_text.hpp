// UTF-8 checks the vault commands make on text that comes from outside: files the user picks and paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, each maximal ill-formed part replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The first `max_scalars` characters (Unicode scalar values) of valid UTF-8 text.
std::string_view utf8_prefix(std::string_view text, std::size_t max_scalars);

}  // namespace quorix
