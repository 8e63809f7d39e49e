/*
 * Converts cards to generic values and compact text, driven by Card::schema().
 */
#include "model/card.hpp"

namespace quorix {

json::Value card_to_value(const Card& card) { return json::to_value(card); }

std::string encode_card_compact(const Card& card) { return json::encode_compact(card); }

}  // namespace quorix
