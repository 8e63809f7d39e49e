/*
 * Wraps unpadded RGBA rows in a pixbuf: 32 pixels across give a stride of 128 bytes.
 */
#include "host/icon_pixbuf.hpp"

namespace quorix::host {

GdkPixbuf* pixbuf_from_rgba(const config::RgbaImage& image) {
  GBytes* bytes = g_bytes_new_static(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  // The pixbuf keeps its own reference to the bytes.
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace quorix::host
