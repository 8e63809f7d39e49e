// Who holds an X selection (the clipboard, the primary selection) now, as the display says. GTK hears of another
// program taking a selection only when the event reaches it, which may be after a clear already asked for; the
// display's answer is the one to act on, so that the program never takes back a selection that another program
// has taken since.
#pragma once

#include <gdk/gdk.h>

namespace quorix::host {

// Whether a window of this program owns the selection now.
bool program_owns_selection(GdkAtom selection);

}  // namespace quorix::host
