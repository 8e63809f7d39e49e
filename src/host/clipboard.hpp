// The system clipboard as the program uses it: it writes text and clears it, and it never reads it. A copy the
// page has not cleared yet is cleared on every way out of the program, so that it does not outlive the program
// in a clipboard manager's keeping (GTK hands the clipboard over to one when the application ends).
#pragma once

#include <string_view>

namespace quorix::host {

// Puts the text on the clipboard; it waits there for its clear.
void write_clipboard_text(std::string_view text);
// Empties the clipboard, whoever put the text there.
void clear_clipboard();
// Empties the clipboard when a copy of the program's is still waiting for its clear; nothing otherwise.
void clear_copy_awaiting_clear();

}  // namespace quorix::host
