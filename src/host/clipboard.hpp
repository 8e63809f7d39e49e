// The system clipboard as the program uses it: it writes text and clears it, and it never reads it. Every text
// the page copies may be a secret (a password, a card number, a note), so it is offered with the hint clipboard
// managers honour to leave it out of their history, and it is never handed to a manager for keeping when the
// program ends. A copy still on the clipboard when the program ends is cleared first, and the (empty) clipboard
// is what a manager keeps.
#pragma once

#include <string_view>

namespace quorix::host {

// Puts the text on the clipboard, marked as a secret; it waits there for its clear.
void write_clipboard_text(std::string_view text);
// Empties the clipboard when it still holds a copy of the program's (and answers whether it did); nothing when
// there is none, or when another program has put its own text there since. Every clear goes through here: the
// clip-time clear, a lock, an erase and the way out.
bool clear_copy_awaiting_clear();

}  // namespace quorix::host
