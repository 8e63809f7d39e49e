#include "host/selection_owner.hpp"

namespace quorix::host {

bool program_owns_selection(GdkAtom selection) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  // GDK knows another program's window too once it has heard of its taking a selection, as a foreign window;
  // a window it does not know at all is answered as none.
  GdkWindow* owner = gdk_selection_owner_get_for_display(display, selection);
  return owner && gdk_window_get_window_type(owner) != GDK_WINDOW_FOREIGN;
}

}  // namespace quorix::host
