// Base64 with the standard alphabet and '=' padding, no line breaks: how attachment bytes travel to the page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quorix {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace quorix
