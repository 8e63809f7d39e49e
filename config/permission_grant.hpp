// The page's permission grant: the host-module operations the page may call, resolved ahead of time so that a
// call is checked by one map search.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/permission_catalogues.hpp"
#include "config/wildcard_pattern.hpp"

namespace quorix::config {

struct LocalContext {};  // pages served from the program's own embedded files
struct RemoteContext {
  WildcardPattern url;
};

struct AllowedOperation {
  std::variant<LocalContext, RemoteContext> context;
  std::vector<WildcardPattern> windows;
  std::vector<WildcardPattern> webviews;
  std::optional<std::uint64_t> scope_id;
};

struct OperationScope {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
};

struct PermissionGrant {
  std::map<std::string, std::vector<AllowedOperation>> allowed;  // operation key -> admitting entries
  std::map<std::string, std::vector<AllowedOperation>> denied;
  std::map<std::uint64_t, OperationScope> scopes;
  std::map<std::string, OperationScope> global_scopes;  // module key -> scope for the whole module
  bool app_commands_bound = false;
};

// The grant of the page in the window `main`, composed from the catalogues; each entry's window pattern is
// compiled from `window_pattern`.
std::expected<PermissionGrant, std::string> build_page_grant(const CatalogueMap& catalogues,
                                                             std::string_view window_pattern);

}  // namespace quorix::config
