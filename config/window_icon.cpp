#include "config/window_icon.hpp"

#include <array>

namespace quorix::config {
namespace {

constexpr int kSize = 32;

// A rounded blue tile with a white keyhole, drawn once at compile time so the pixels need no image file.
constexpr std::array<std::uint8_t, kSize * kSize * 4> draw_icon() {
  std::array<std::uint8_t, kSize * kSize * 4> px{};
  constexpr int radius = 7;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance test against the nearest corner circle keeps the tile's corners round.
      int cx = x < radius ? radius : (x > kSize - 1 - radius ? kSize - 1 - radius : x);
      int cy = y < radius ? radius : (y > kSize - 1 - radius ? kSize - 1 - radius : y);
      int dx = x - cx;
      int dy = y - cy;
      bool inside = dx * dx + dy * dy <= radius * radius;
      if (!inside) continue;
      // Keyhole: a circle over a widening stem.
      int hx = x - 16;
      int hy = y - 12;
      bool hole_circle = (2 * hx + 1) * (2 * hx + 1) + (2 * hy + 1) * (2 * hy + 1) <= 4 * 25;
      int stem_half = 2 + (y - 14) / 4;
      bool hole_stem = y >= 14 && y <= 25 && x >= 16 - stem_half - 1 && x <= 15 + stem_half + 1;
      std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
      if (hole_circle || hole_stem) {
        px[i] = 0xF4, px[i + 1] = 0xF7, px[i + 2] = 0xFB;
      } else {
        // A slight top-to-bottom shade.
        px[i] = static_cast<std::uint8_t>(0x2A + y / 4);
        px[i + 1] = static_cast<std::uint8_t>(0x5C + y / 3);
        px[i + 2] = static_cast<std::uint8_t>(0x9C + y / 2);
      }
      px[i + 3] = 0xFF;
    }
  }
  return px;
}

constexpr auto kPixels = draw_icon();

}  // namespace

RgbaImage default_window_icon() { return RgbaImage{kPixels, kSize, kSize}; }

}  // namespace quorix::config
