// The program's built-in configuration and its package identity. Nothing here is read from outside: the values
// are constants, made once when the application context is built.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/semver.hpp"
#include "config/url.hpp"
#include "config/window_definition.hpp"

namespace quorix::config {

struct SecuritySettings {
  // Sent with every embedded file the page loads.
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool freeze_prototype = false;
  bool keep_served_policy_unmodified = false;
  bool local_file_protocol_enabled = false;
  std::vector<std::string> local_file_protocol_paths;
  enum class PagePattern { Direct, Isolation } page_pattern = PagePattern::Direct;
  std::vector<std::string> configured_permission_sets;
  std::map<std::string, std::string> extra_response_headers;
};

struct ApplicationSettings {
  std::vector<WindowDefinition> windows;
  SecuritySettings security;
  std::optional<std::string> tray_icon_settings;  // the tray is built by the program's own set-up step
  bool expose_script_interface_globally = false;
  bool macos_private_interfaces = false;
  bool identifier_as_toolkit_application_id = false;
};

struct BuildSettings {
  std::optional<Url> dev_server_address;  // parsed but never loaded by the program
  std::optional<std::string> front_end_folder;
};

struct PackagingSettings {
  bool active = true;
  bool all_package_kinds = true;
  std::vector<std::string> icon_files;
};

// A host module's key -> its start-up settings as JSON text. Empty: every module runs on its defaults.
using ModuleSettings = std::map<std::string, std::string>;

struct ApplicationConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  ApplicationSettings app;
  BuildSettings build;
  PackagingSettings packaging;
  ModuleSettings modules;
};

struct PackageIdentity {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The page's content-security policy: its own scripts, styles and fetches only, no inline script, media from
// its own origin or blob: URLs (the webview plays the credits clip only from a blob: URL the page made of
// it), and workers only from its own origin (the PDF library's, which draws PDF attachments). No frame
// loads anything: the attachment viewer frames HTML and SVG as text the page hands it (srcdoc), which
// inherits this policy, so no script runs in it either.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; media-src 'self' blob:; "
    "font-src 'self'; connect-src 'self'; worker-src 'self'; frame-src 'none'; child-src 'none'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The texts the configuration is built from; the parses of these are the only steps that can fail.
struct ConfigConstants {
  std::string_view version_text;
  std::string_view dev_server_address;
  std::string_view window_pattern;
};

const ConfigConstants& default_config_constants();

std::expected<ApplicationConfig, std::string> build_application_config(const ConfigConstants& constants);
std::expected<PackageIdentity, std::string> build_package_identity(const ConfigConstants& constants);

}  // namespace quorix::config
