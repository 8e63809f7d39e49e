/*
 * Turns an authenticator entry into a generic JSON value.
 */
#include "model/totp_entry.hpp"

namespace quorix {

json::Value totp_entry_to_value(const TotpEntry& totp) { return json::to_value(totp); }

}  // namespace quorix
