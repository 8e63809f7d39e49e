// The payment-card commands: list (numbers masked), read (in full), add, update, delete (to the trash).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/cards/card_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/request_fields.hpp"
#include "model/card.hpp"

namespace quorix::commands {

// List summaries carry their times as ready-made text with the offset +00:00, made when the summary is built.
struct CardSummary {
  Uuid id;
  std::optional<Uuid> folder_id;
  std::string name;
  std::optional<std::string> cardholder_name;
  std::optional<std::string> number_masked;
  std::optional<std::uint8_t> expiry_month;
  std::optional<std::uint32_t> expiry_year;
  std::optional<std::string> brand;
  std::optional<std::string> icon;
  bool favorite = false;
  std::string created_at;
  std::string updated_at;

  static auto schema() {
    return json::record<CardSummary>(
        "CardSummary",
        required("id", &CardSummary::id),
        required("folder_id", &CardSummary::folder_id),
        required("name", &CardSummary::name),
        required("cardholder_name", &CardSummary::cardholder_name),
        required("number_masked", &CardSummary::number_masked),
        required("expiry_month", &CardSummary::expiry_month),
        required("expiry_year", &CardSummary::expiry_year),
        required("brand", &CardSummary::brand),
        required("icon", &CardSummary::icon),
        required("favorite", &CardSummary::favorite),
        required("created_at", &CardSummary::created_at),
        required("updated_at", &CardSummary::updated_at));
  }
};

struct CardListResponse {
  std::vector<CardSummary> cards;

  static auto schema() {
    return json::record<CardListResponse>(
        "CardListResponse",
        required("cards", &CardListResponse::cards));
  }
};

Result<CardListResponse> cmd_list_cards(CommandContext& context);
Result<std::optional<Card>> cmd_get_card(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_card(CommandContext& context, AddCardRequest request);
Result<void> cmd_update_card(CommandContext& context, UpdateCardRequest request);
Result<void> cmd_delete_card(CommandContext& context, DeleteCardRequest request);

// One card as lists show it: no number, security code or notes; the number masked; times with offset +00:00.
CardSummary summarise_card(const Card& card);

}  // namespace quorix::commands
