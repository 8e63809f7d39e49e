#include "commands/cards/card_commands.hpp"

#include <utility>

#include "commands/cards/card_number.hpp"
#include "commands/cards/card_rules.hpp"
#include "commands/frame/item_append.hpp"
#include "commands/frame/item_name_rules.hpp"
#include "commands/frame/summary_time.hpp"
#include "model/icons.hpp"
#include "model/item_lookup.hpp"
#include "model/text_trim.hpp"
#include "model/trash.hpp"

namespace quorix::commands {
namespace {

// A text field where an empty text means "none": trimmed, and absent when nothing is left.
std::optional<std::string> optional_text(const std::optional<std::string>& text) {
  return text ? trimmed_or_absent(*text) : std::nullopt;
}

// Runs `check` on a given field. Outer option: whether the field was given; inner: the value it checked to (an
// empty number or security code is "none", which removes the stored one).
template <class Check>
Result<std::optional<std::optional<std::string>>> checked_optional(const std::optional<std::string>& field,
                                                                   Check check) {
  if (!field) return std::nullopt;
  auto checked = check(*field);
  if (!checked) return fail(checked.error());
  return std::optional<std::optional<std::string>>{std::move(*checked)};
}

}  // namespace

CardSummary summarise_card(const Card& card) {
  CardSummary summary;
  summary.id = card.id;
  summary.folder_id = card.folder_id;
  summary.name = card.name;
  summary.cardholder_name = card.cardholder_name;
  summary.number_masked = masked_card_number(card.number);
  summary.expiry_month = card.expiry_month;
  summary.expiry_year = card.expiry_year;
  summary.brand = card.brand;
  summary.icon = card.icon;
  summary.favorite = card.favorite;
  summary.created_at = summary_time_text(card.created_at);
  summary.updated_at = summary_time_text(card.updated_at);
  return summary;
}

Result<CardListResponse> cmd_list_cards(CommandContext& context) {
  return context.read_vault([](const store::Session& session) -> Result<CardListResponse> {
    CardListResponse response;
    response.cards.reserve(session.vault.cards.size());
    for (const Card& card : session.vault.cards) response.cards.push_back(summarise_card(card));
    return response;
  });
}

Result<std::optional<Card>> cmd_get_card(CommandContext& context, Uuid id) {
  return context.read_vault([&](const store::Session& session) -> Result<std::optional<Card>> {
    return item_copy(session.vault.cards, id);
  });
}

Result<Uuid> cmd_add_card(CommandContext& context, AddCardRequest request) {
  auto name = checked_card_name(request.name, "Name is required");
  if (!name) return fail(name.error());
  auto number = checked_optional(request.number, checked_card_number);
  if (!number) return fail(number.error());
  auto cvv = checked_optional(request.cvv, checked_card_cvv);
  if (!cvv) return fail(cvv.error());

  return append_item(context, &Vault::cards, [&](Vault& vault) -> Result<Uuid> {
    const UtcTime now = UtcTime::now();
    Card& card = vault.cards.emplace_back();
    card.id = Uuid::generate_v4();
    // Like an entry, a card is filed only in a folder that exists.
    if (request.folder_id && has_item(vault.folders, *request.folder_id)) card.folder_id = request.folder_id;
    card.name = std::move(*name);
    card.cardholder_name = optional_text(request.cardholder_name);
    card.number = std::move(*number).value_or(std::nullopt);
    card.expiry_month = valid_expiry_month(request.expiry_month);
    card.expiry_year = request.expiry_year;
    card.cvv = std::move(*cvv).value_or(std::nullopt);
    card.brand = optional_text(request.brand);
    card.notes = optional_text(request.notes);
    card.icon = sanitize_icon(request.icon);
    card.favorite = request.favorite.value_or(false);
    card.created_at = now;
    card.updated_at = now;
    return card.id;
  });
}

Result<void> cmd_update_card(CommandContext& context, UpdateCardRequest request) {
  return context.change_vault([&](store::Session& session) -> Result<void> {
    Vault& vault = session.vault;
    Card* card = find_item(vault.cards, request.id);
    if (!card) return fail(AppError::not_found());

    // Every given field is checked before any is written, so a refused update changes nothing.
    std::optional<std::string> name;
    if (request.name) {
      auto checked = checked_card_name(*request.name, "Name cannot be empty");
      if (!checked) return fail(checked.error());
      name = std::move(*checked);
    }
    auto number = checked_optional(request.number, checked_card_number);
    if (!number) return fail(number.error());
    auto cvv = checked_optional(request.cvv, checked_card_cvv);
    if (!cvv) return fail(cvv.error());

    if (name) card->name = std::move(*name);
    // A folder that does not exist is not taken; no update unfiles a card.
    if (request.folder_id && has_item(vault.folders, *request.folder_id)) card->folder_id = request.folder_id;
    if (request.cardholder_name) card->cardholder_name = optional_text(request.cardholder_name);
    if (*number) card->number = std::move(**number);
    // A month outside 1 to 12 is ignored and the stored one stays.
    if (const auto month = valid_expiry_month(request.expiry_month)) card->expiry_month = month;
    if (request.expiry_year) card->expiry_year = request.expiry_year;
    if (*cvv) card->cvv = std::move(**cvv);
    // Given but empty: the field is removed. The icon is cleared by any text that is not an icon name.
    if (request.brand) card->brand = optional_text(request.brand);
    if (request.notes) card->notes = optional_text(request.notes);
    if (request.icon) card->icon = sanitize_icon(request.icon);
    if (request.favorite) card->favorite = *request.favorite;
    card->updated_at = UtcTime::now();
    return {};
  });
}

Result<void> cmd_delete_card(CommandContext& context, DeleteCardRequest request) {
  return context.change_vault([&](store::Session& session) -> Result<void> {
    // An unknown id is no error; the vault is saved all the same.
    delete_into_trash(session.vault, session.vault.cards, request.id, TrashItemType::Card, card_to_value);
    return {};
  });
}

}  // namespace quorix::commands
