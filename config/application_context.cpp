/*
 * Assembles the application context in one pass, stopping at the first part that fails and
 * returning its error text. The parts are built as locals and moved into the record only once the
 * fallible steps have succeeded.
 */
#include "config/application_context.hpp"

namespace quorix::config {

std::expected<ApplicationContext, std::string> build_app_context(const AssetTable& assets) {
  return build_app_context(assets, default_config_constants());
}

std::expected<ApplicationContext, std::string> build_app_context(const AssetTable& assets,
                                                                 const ConfigConstants& constants) {
  auto config = build_application_config(constants);
  if (!config) return std::unexpected(config.error());
  // Takes its own copy of the table, so the context does not depend on the caller's object.
  AssetProvider provider(assets);
  auto package = build_package_identity(constants);
  if (!package) return std::unexpected(package.error());
  CatalogueMap catalogues = build_permission_catalogues();
  // Must run before the return below, which moves the catalogues away.
  auto grant = build_page_grant(catalogues, constants.window_pattern);
  if (!grant) return std::unexpected("permission grant: " + grant.error());
  return ApplicationContext{
      .config = std::move(*config),
      .package = std::move(*package),
      .app_icon_file = std::nullopt,
      .default_window_icon = default_window_icon(),
      .tray_icon = std::nullopt,
      .authority = PermissionAuthority(std::move(catalogues), std::move(*grant)),
      .assets = std::move(provider),
      .module_scripts = std::nullopt,
  };
}

}  // namespace quorix::config
