#include "host/primary_selection.hpp"

#include <gtk/gtk.h>

#include <array>

namespace quorix::host {

bool closes_the_vault(std::string_view command) {
  static constexpr std::array<std::string_view, 3> kClosing = {"lock", "erase_vault", "reset_vault"};
  for (auto closing : kClosing) {
    if (command == closing) return true;
  }
  return false;
}

void release_primary_selection() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  // The display says who holds the selection now, whatever GTK last heard: a window of this program, or another
  // program's. GDK knows another program's window too once it has heard of its taking a selection, as a foreign
  // window; giving the selection up then would take that program's selection away.
  GdkWindow* owner = gdk_selection_owner_get_for_display(display, GDK_SELECTION_PRIMARY);
  if (!owner || gdk_window_get_window_type(owner) == GDK_WINDOW_FOREIGN) return;
  gtk_selection_owner_set_for_display(display, nullptr, GDK_SELECTION_PRIMARY, GDK_CURRENT_TIME);
}

}  // namespace quorix::host
