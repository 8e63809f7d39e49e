// Room for the vault written as JSON, taken ahead so that the text is written into one buffer instead of one that
// doubles and copies itself as it grows (for a large vault, several copies of every secret in it).
#pragma once

#include <cstddef>

#include "json/json_writer.hpp"
#include "model/vault.hpp"

namespace quorix {

// Enough for the usual vault at once: the texts each item holds, plus its keys, identifiers, times and (when
// indented) its indentation. A vault that needs more (many escapes, deep values) only makes the buffer grow.
std::size_t expected_json_size(const Vault& vault, json::Style style);

}  // namespace quorix
