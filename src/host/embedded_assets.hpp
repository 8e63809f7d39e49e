// The front end's files and the host's own page scripts, linked into the program as one resource bundle.
// Front-end files live under kUiResourceRoot and are served at quorix://app/<the same relative path>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/asset_table.hpp"

namespace quorix::host {

inline constexpr std::string_view kUiResourceRoot = "/com/quorix/app/ui";
inline constexpr std::string_view kHostResourceRoot = "/com/quorix/app/host";

// Every front-end file of the bundle, with a way to open one by its page path ("/index.html").
config::AssetTable embedded_asset_table();

// A text resource of the host itself (e.g. "bridge.js"), or nothing when the bundle lacks it.
std::optional<std::string> host_resource_text(std::string_view name);

}  // namespace quorix::host
