// What the export holds: the whole vault, with entry passwords blanked unless the caller asks for them.
#pragma once

#include "model/vault.hpp"

namespace quorix::commands {

// A copy of the vault for export. With `redact_passwords`, no entry password is left in it: the `password` of
// every entry becomes absent, and so does (as null) the `password` inside every history snapshot and every
// trashed entry. Nothing else is blanked.
Vault vault_for_export(const Vault& vault, bool redact_passwords);

}  // namespace quorix::commands
