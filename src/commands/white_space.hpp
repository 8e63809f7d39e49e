// Trimming by the Unicode White_Space property, the one rule every checked text field follows.
#pragma once

#include <string_view>

namespace quorix::commands {

// Removes White_Space characters (U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000) at both ends of UTF-8 text; nothing inside is touched.
std::string_view trim_white_space(std::string_view text);

}  // namespace quorix::commands
