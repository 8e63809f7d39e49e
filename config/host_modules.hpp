// The host modules the page can reach, as data: each module's key, its operations and its default group.
// A page names one operation by its operation key: kOperationPrefix, the module's key, '|', the operation.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorix::config {

inline constexpr std::string_view kOperationPrefix = "host:";
// Catalogue key of the shared catalogue, and the prefix of the built-in modules' catalogue keys.
inline constexpr std::string_view kBuiltinPrefix = "core";

struct HostModule {
  std::string_view key;
  bool builtin;
  std::span<const std::string_view> operations;  // in byte order
  std::span<const std::string_view> default_group;  // permission identifiers, in stored order
};

// The fourteen modules: the nine built-in ones, then the five feature modules.
std::span<const HostModule> host_modules();

// The extra permission of the URL-opener module: the URL patterns it admits by default.
inline constexpr std::string_view kOpenerModule = "opener";
inline constexpr std::string_view kDefaultUrlsPermission = "allow-default-urls";

// "host:<module>|<operation>"
std::string operation_key(std::string_view module, std::string_view operation);

// "allow-" or "deny-" followed by the operation with hyphens for underscores.
std::string permission_identifier(bool allow, std::string_view operation);

// The catalogue key of a module: its key for a feature module, "core:<key>" for a built-in one.
std::string catalogue_key(const HostModule& module);

}  // namespace quorix::config
