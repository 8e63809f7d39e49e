// The configuration's raw icon pixels as a GDK image, for the window and the tray.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "config/window_icon.hpp"

namespace quorix::host {

// A new reference; the pixels are not copied (they are a constant of the program).
GdkPixbuf* pixbuf_from_rgba(const config::RgbaImage& image);

}  // namespace quorix::host
