// Trimming of user-typed texts before they are checked and stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// `text` without the characters of the Unicode White_Space property at either end (tab to carriage return, space,
// NEL, no-break space, the Ogham space mark, the en quad to hair space range, the line and paragraph separators,
// the narrow no-break space, the medium mathematical space and the ideographic space). White space inside the text
// stays. The view points into `text`.
std::string_view trim_white_space(std::string_view text);

// The trimmed text, or absent when nothing is left: for optional fields where an empty text means "none".
std::optional<std::string> trimmed_or_absent(std::string_view text);

}  // namespace quorix
