/*
 * Turns a small set of texts into the two records that describe the program: its configuration and
 * its package identity. Both builders take the same ConfigConstants, parse what needs parsing, and
 * return either a finished record or an error text naming the constant that failed.
 */
#include "config/application_config.hpp"

#include "config/app_identity.hpp"

namespace quorix::config {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const ConfigConstants& default_config_constants() {
  static const ConfigConstants constants{
      .version_text = kVersion,
      .dev_server_address = "http://localhost:5180/",
      .window_pattern = "main",
  };
  return constants;
}

std::expected<ApplicationConfig, std::string> build_application_config(const ConfigConstants& constants) {
  ApplicationConfig config;
  config.product_name = std::string(kProductName);
  config.version = std::string(constants.version_text);
  config.identifier = std::string(kAppIdentifier);

  config.app.windows.push_back(main_window_definition());
  config.app.security.content_security_policy = std::string(kContentSecurityPolicy);

  // On failure the half-filled config is dropped and only the error text comes back.
  auto dev = parse_url(constants.dev_server_address);
  if (!dev) return std::unexpected("development-server address: " + dev.error());
  config.build.dev_server_address = std::move(*dev);
  config.build.front_end_folder = "../dist";

  config.packaging.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                 "icons/icon.ico"};
  return config;
}

std::expected<PackageIdentity, std::string> build_package_identity(const ConfigConstants& constants) {
  // The configuration keeps this text as written; here it must parse as a semantic version.
  auto version = parse_semver(constants.version_text);
  if (!version) return std::unexpected("version `" + std::string(constants.version_text) + "`: " + version.error());
  return PackageIdentity{
      .name = std::string(kProductName),
      .version = std::move(*version),
      .authors = "you",
      .description = "A single-user desktop password vault",
      .package_name = "app",
  };
}

}  // namespace quorix::config
