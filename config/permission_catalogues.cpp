/*
 * Turns the table of host modules into the catalogues from which a grant is resolved. Each module
 * gets an allow and a deny entry per operation, while the shared catalogue holds only references
 * to the built-in modules' default groups, so resolving it takes a further lookup in the same map.
 */
#include "config/permission_catalogues.hpp"

#include "config/host_modules.hpp"

namespace quorix::config {
namespace {

PermissionCatalogue build_module_catalogue(const HostModule& module) {
  PermissionCatalogue catalogue;
  catalogue.default_group = PermissionGroup{"default", "", {}};
  for (auto member : module.default_group) catalogue.default_group->members.emplace_back(member);
  for (bool allow : {true, false}) {
    for (auto op : module.operations) {
      PermissionEntry entry;
      entry.identifier = permission_identifier(allow, op);
      (allow ? entry.operations_allowed : entry.operations_denied).emplace_back(op);
      // The key is copied before the entry is moved, because a pair constructs its first member
      // first.
      catalogue.entries.emplace(entry.identifier, std::move(entry));
    }
  }
  if (module.key == kOpenerModule) {
    // This entry carries URL values but no operations, so resolving it adds no operation to a
    // grant.
    PermissionEntry urls;
    urls.identifier = std::string(kDefaultUrlsPermission);
    urls.scope_allowed = std::vector<ScopeValue>{
        {{{"url", "mailto:*"}}}, {{{"url", "tel:*"}}}, {{{"url", "http://*"}}}, {{{"url", "https://*"}}}};
    catalogue.entries.emplace(urls.identifier, std::move(urls));
  }
  return catalogue;
}

PermissionCatalogue build_shared_catalogue() {
  PermissionCatalogue catalogue;
  catalogue.default_group = PermissionGroup{"default", "", {}};
  for (const auto& module : host_modules()) {
    // References are split at the last colon: "core:webview:default" gives "core:webview" and
    // "default".
    if (module.builtin) catalogue.default_group->members.push_back(catalogue_key(module) + ":default");
  }
  return catalogue;
}

}  // namespace

const std::string* ScopeValue::field(std::string_view name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return &value;
  }
  return nullptr;
}

CatalogueMap build_permission_catalogues() {
  CatalogueMap map;
  map.emplace(std::string(kBuiltinPrefix), build_shared_catalogue());
  for (const auto& module : host_modules()) map.emplace(catalogue_key(module), build_module_catalogue(module));
  return map;
}

}  // namespace quorix::config
