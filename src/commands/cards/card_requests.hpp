// The requests of the card commands (the delete uses the shared single-identifier form). Numbers and security
// codes are texts exactly as typed; the month and year are only range-checked as integers of their width here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

// Only the name must be given. The optional members keep a value that was not sent apart from one
// sent as empty text or zero, and the fields are not checked against each other here.
struct AddCardRequest {
  std::string name;
  std::optional<Uuid> folder_id;
  std::optional<std::string> cardholder_name;
  // May still hold separators: "1234-5678" stays as it is here, and checked_card_number is what
  // turns it into "12345678".
  std::optional<std::string> number;
  // The type admits 0 to 255, so 13 fits here although it is no calendar month; valid_expiry_month
  // drops such a value instead of refusing it.
  std::optional<std::uint8_t> expiry_month;
  std::optional<std::uint32_t> expiry_year;
  std::optional<std::string> cvv;
  std::optional<std::string> brand;
  std::optional<std::string> notes;
  std::optional<std::string> icon;
  std::optional<bool> favorite;

  // Ties each JSON key to its member. A new member needs a line here too, as nothing else in the
  // struct links it to a key.
  static auto schema() {
    return json::record<AddCardRequest>(
        "AddCardRequest",
        required("name", &AddCardRequest::name),
        optional("folder_id", &AddCardRequest::folder_id),
        optional("cardholder_name", &AddCardRequest::cardholder_name),
        optional("number", &AddCardRequest::number),
        optional("expiry_month", &AddCardRequest::expiry_month),
        optional("expiry_year", &AddCardRequest::expiry_year),
        optional("cvv", &AddCardRequest::cvv),
        optional("brand", &AddCardRequest::brand),
        optional("notes", &AddCardRequest::notes),
        optional("icon", &AddCardRequest::icon),
        optional("favorite", &AddCardRequest::favorite));
  }
};

// Here the id is the one required key, and the name is optional, unlike in AddCardRequest. The two
// structs repeat their shared fields, so a field meant for both has to be added to each struct and
// each schema.
struct UpdateCardRequest {
  Uuid id;
  std::optional<std::string> name;
  std::optional<Uuid> folder_id;
  std::optional<std::string> cardholder_name;
  std::optional<std::string> number;
  std::optional<std::uint8_t> expiry_month;
  std::optional<std::uint32_t> expiry_year;
  std::optional<std::string> cvv;
  std::optional<std::string> brand;
  std::optional<std::string> notes;
  std::optional<std::string> icon;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<UpdateCardRequest>(
        "UpdateCardRequest",
        required("id", &UpdateCardRequest::id),
        optional("name", &UpdateCardRequest::name),
        optional("folder_id", &UpdateCardRequest::folder_id),
        optional("cardholder_name", &UpdateCardRequest::cardholder_name),
        optional("number", &UpdateCardRequest::number),
        optional("expiry_month", &UpdateCardRequest::expiry_month),
        optional("expiry_year", &UpdateCardRequest::expiry_year),
        optional("cvv", &UpdateCardRequest::cvv),
        optional("brand", &UpdateCardRequest::brand),
        optional("notes", &UpdateCardRequest::notes),
        optional("icon", &UpdateCardRequest::icon),
        optional("favorite", &UpdateCardRequest::favorite));
  }
};

using DeleteCardRequest = IdRequest<"DeleteCardRequest">;

}  // namespace quorix::commands
