// An answer whose JSON text a command writes itself, while it still holds what the text is made from.
//
// The frame encodes a command's result after the session lock is released, which needs a copy of everything the
// answer shows. For the entry list that copy (every entry of the vault) costs more than writing the text, so
// list_entries writes its text under the lock instead, and the frame hands that text on unchanged.
#pragma once

#include <string>
#include <utility>

namespace quorix::commands {

struct EncodedAnswer {
  std::string json;  // one complete compact JSON value
};

// Picked by the frame's answer step (by argument-dependent lookup) over its generic encoder: the text moves on
// without another copy.
inline std::string encode_answer(EncodedAnswer& answer) { return std::move(answer.json); }

}  // namespace quorix::commands
