// The program's default window icon as raw pixels: the window and the tray show it.
#pragma once

#include <cstdint>
#include <span>

namespace quorix::config {

struct RgbaImage {
  std::span<const std::uint8_t> rgba;  // red, green, blue, alpha; rows from the top
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// 32 by 32 pixels, 4,096 bytes, a constant of the program.
RgbaImage default_window_icon();

}  // namespace quorix::config
