// The permission catalogues of the host modules: named permissions that allow or deny single operations, and
// named groups of them. The page's grant is composed from these.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorix::config {

// A scope value narrows what an admitted operation may touch. The only ones the program has are objects with
// text fields (a URL pattern under "url"), so that is all this holds.
struct ScopeValue {
  std::vector<std::pair<std::string, std::string>> fields;

  const std::string* field(std::string_view name) const;
  friend bool operator==(const ScopeValue&, const ScopeValue&) = default;
};

struct PermissionEntry {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> operations_allowed;
  std::vector<std::string> operations_denied;
  std::optional<std::vector<ScopeValue>> scope_allowed;
  std::optional<std::vector<ScopeValue>> scope_denied;
  std::optional<std::vector<std::uint8_t>> platforms;
  std::optional<std::uint64_t> version;
};

struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;  // entry identifiers, or "<catalogue key>:<group>" references
};

struct PermissionCatalogue {
  std::optional<PermissionGroup> default_group;
  std::map<std::string, PermissionEntry> entries;
  std::map<std::string, PermissionGroup> groups;
  std::optional<std::string> scope_schema;
};

using CatalogueMap = std::map<std::string, PermissionCatalogue>;

// All fifteen catalogues: one per module and the shared one of the built-in modules.
CatalogueMap build_permission_catalogues();

}  // namespace quorix::config
