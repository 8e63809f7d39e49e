// The payment-card commands: list (numbers masked), read (in full), add, update, delete (to the trash).
#pragma once

#include <optional>

#include "commands/card_requests.hpp"
#include "commands/command_context.hpp"
#include "commands/entry_requests.hpp"
#include "commands/vault_results.hpp"
#include "model/card.hpp"

namespace quorix::commands {

Result<CardListResponse> cmd_list_cards(CommandContext& context);
Result<std::optional<Card>> cmd_get_card(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_card(CommandContext& context, AddCardRequest request);
Result<void> cmd_update_card(CommandContext& context, UpdateCardRequest request);
Result<void> cmd_delete_card(CommandContext& context, DeleteCardRequest request);

// One card as lists show it: no number, security code or notes; the number masked; times with offset +00:00.
CardSummary summarise_card(const Card& card);

}  // namespace quorix::commands
