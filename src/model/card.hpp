// Payment cards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/record_codec.hpp"

namespace quorix {

// No field here uses omitted_when_absent(), so an empty optional is still written, as null.
struct Card {
  Uuid id;
  std::optional<Uuid> folder_id;
  std::string name;
  std::optional<std::string> cardholder_name;
  std::optional<std::string> number;
  // Written by the one codec of an optional u8 / u32, so card summaries that declare the same fields write them
  // the same way.
  std::optional<std::uint8_t> expiry_month;
  std::optional<std::uint32_t> expiry_year;
  // Text rather than an integer, so "007" keeps its zeros.
  std::optional<std::string> cvv;
  std::optional<std::string> brand;
  std::optional<std::string> notes;
  std::optional<std::string> icon;
  // A missing key gives false, but null is a type error because the member is not optional.
  bool favorite = false;
  UtcTime created_at;
  UtcTime updated_at;

  // The defaults from brand to favorite help the object form only. An array that ends after cvv
  // settles positions 8 to 11, then fails at created_at, position 12, with an invalid length,
  // because the two times are required.
  static auto schema() {
    return json::record<Card>("Card",
                              json::required("id", &Card::id),
                              json::optional("folder_id", &Card::folder_id),
                              json::required("name", &Card::name),
                              json::optional("cardholder_name", &Card::cardholder_name),
                              json::optional("number", &Card::number),
                              json::optional("expiry_month", &Card::expiry_month),
                              json::optional("expiry_year", &Card::expiry_year),
                              json::optional("cvv", &Card::cvv),
                              json::with_default("brand", &Card::brand, std::nullopt),
                              json::with_default("notes", &Card::notes, std::nullopt),
                              json::with_default("icon", &Card::icon, std::nullopt),
                              json::with_default("favorite", &Card::favorite, false),
                              json::required("created_at", &Card::created_at),
                              json::required("updated_at", &Card::updated_at));
  }
  // Compares all members, the two times included, so cards with equal contents but different ids
  // differ.
  friend bool operator==(const Card&, const Card&) = default;
};

// Keys come in byte order here, so brand precedes id; the compact text keeps the declared order,
// id first.
json::Value card_to_value(const Card& card);
std::string encode_card_compact(const Card& card);

}  // namespace quorix
