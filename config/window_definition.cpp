/*
 * Describes the main window by setting a few fields; the others keep the defaults given in the
 * struct.
 */
#include "config/window_definition.hpp"

#include "config/app_identity.hpp"

namespace quorix::config {

WindowDefinition main_window_definition() {
  WindowDefinition w;
  w.label = "main";
  w.url = "index.html";
  w.width = 800;
  w.height = 600;
  w.min_width = kMainWindowMinWidth;
  w.min_height = kMainWindowMinHeight;
  w.title = std::string(kProductName);
  return w;
}

}  // namespace quorix::config
