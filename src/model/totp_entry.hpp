// Authenticator secrets (TOTP keys).
#pragma once

#include <optional>
#include <string>

#include "model/record_codec.hpp"

namespace quorix {

// Neither the id nor the times are filled in on construction: a fresh entry holds the zero UUID
// and the epoch until its creator assigns them.
struct TotpEntry {
  Uuid id;
  std::string name;
  std::string secret;  // Base32 as the authenticator commands normalised it; loading does not check it
  std::optional<std::string> issuer;
  bool favorite = false;
  UtcTime created_at;
  UtcTime updated_at;

  // A new member has to be listed here too, since this list, not the struct, names the JSON
  // fields.
  static auto schema() {
    return json::record<TotpEntry>("TotpEntry",
                                   json::required("id", &TotpEntry::id),
                                   json::required("name", &TotpEntry::name),
                                   json::required("secret", &TotpEntry::secret),
                                   json::optional("issuer", &TotpEntry::issuer),
                                   json::with_default("favorite", &TotpEntry::favorite, false),
                                   json::required("created_at", &TotpEntry::created_at),
                                   json::required("updated_at", &TotpEntry::updated_at));
  }
  // An absent issuer and an empty one compare unequal, as std::optional tells them apart.
  friend bool operator==(const TotpEntry&, const TotpEntry&) = default;
};

json::Value totp_entry_to_value(const TotpEntry& totp);

}  // namespace quorix
