/*
 * Recognises the commands that close the vault by exact name, and gives up the primary selection
 * once the display confirms that this program owns it.
 */
#include "host/primary_selection.hpp"

#include <gtk/gtk.h>

#include <array>

#include "host/selection_owner.hpp"

namespace quorix::host {

bool closes_the_vault(std::string_view command) {
  static constexpr std::array<std::string_view, 3> kClosing = {"lock", "erase_vault", "reset_vault"};
  for (auto closing : kClosing) {
    if (command == closing) return true;
  }
  return false;
}

void release_primary_selection() {
  if (!program_owns_selection(GDK_SELECTION_PRIMARY)) return;
  // The check above fails without a display, so there is one here.
  gtk_selection_owner_set_for_display(gdk_display_get_default(), nullptr, GDK_SELECTION_PRIMARY, GDK_CURRENT_TIME);
}

}  // namespace quorix::host
