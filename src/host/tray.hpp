// The tray icon with its menu Show, Lock and Quit.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace quorix::host {

class Host;

inline constexpr std::string_view kTrayLockEvent = "tray://lock";

// The set-up hook: builds the tray icon and its menu; the host keeps them until the process ends.
std::expected<void, std::string> build_tray(Host& host);

// A click on the menu item `id`: "show", "lock" or "quit"; any other id does nothing.
void handle_tray_menu(Host& host, std::string_view id);

}  // namespace quorix::host
