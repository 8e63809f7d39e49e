// What the export holds: the whole vault, with entry passwords blanked unless the caller asks for them.
#pragma once

#include <cstddef>
#include <string>

#include "model/vault.hpp"

namespace quorix::commands {

// The vault as indented JSON, written straight from it (no copy of the vault is made). With `redact_passwords`,
// no entry password is in it: the `password` of every entry is written as null, and so is the `password` inside
// every history snapshot and every trashed entry. Nothing else is blanked.
//
// The text is written into one buffer sized for it ahead, with `spare` bytes per thousand left over beyond it, so
// that the answer can quote it as a JSON string without moving it.
std::string export_text(const Vault& vault, bool redact_passwords, std::size_t spare_per_thousand = 0);

}  // namespace quorix::commands
