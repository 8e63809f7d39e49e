// The one read-only record the host is built from: configuration, identity, icon, the page's permission
// authority and the embedded front-end files. Made once at start-up from constants.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "config/application_config.hpp"
#include "config/asset_table.hpp"
#include "config/permission_authority.hpp"
#include "config/window_icon.hpp"

namespace quorix::config {

struct ApplicationContext {
  ApplicationConfig config;
  PackageIdentity package;
  std::optional<std::vector<std::uint8_t>> app_icon_file;
  std::optional<RgbaImage> default_window_icon;
  std::optional<RgbaImage> tray_icon;
  PermissionAuthority authority;
  AssetProvider assets;
  std::optional<std::vector<std::string>> module_scripts;
};

// Builds the context from the program's constants. Fails only when one of the constants does not parse.
std::expected<ApplicationContext, std::string> build_app_context(const AssetTable& assets);
std::expected<ApplicationContext, std::string> build_app_context(const AssetTable& assets,
                                                                 const ConfigConstants& constants);

}  // namespace quorix::config
