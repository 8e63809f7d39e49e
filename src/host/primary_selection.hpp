// The X primary selection (what a middle click pastes) as the program leaves it behind: text selected in the page
// is offered there by the web engine for as long as the program owns the selection, whatever the page shows
// since. A lock, an erase or a reset of the vault gives it up, so that a selected note or card note cannot be
// pasted from it once the vault is closed.
#pragma once

#include <string_view>

namespace quorix::host {

// Whether running the command closes the vault (or removes it), so that what was selected in it must go.
bool closes_the_vault(std::string_view command);

// Gives up the primary selection when a window of this program owns it; another program's selection is left
// alone.
void release_primary_selection();

}  // namespace quorix::host
