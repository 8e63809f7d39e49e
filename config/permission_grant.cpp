#include "config/permission_grant.hpp"

#include <array>

#include "config/host_modules.hpp"

namespace quorix::config {
namespace {

// What the page is granted: whole groups or single permissions of a catalogue. The shell module's open
// operation comes both from its default group and by name, so it has two identical entries. Clearing the
// engine's stored data is granted by name: after an erase the page has it remove the old vault's recent searches
// and other stored values from the data folder's files.
struct GrantSource {
  std::string_view catalogue;
  std::string_view permission;
  std::optional<std::uint64_t> scope_id;
};

constexpr std::uint64_t kOpenUrlScope = 1;
// The webview module is built in: its catalogue is filed under the built-in prefix.
constexpr std::string_view kWebviewCatalogue = "core:webview";

constexpr std::array<GrantSource, 9> kGrantSources = {{
    {kBuiltinPrefix, "default", std::nullopt},
    {kWebviewCatalogue, "allow-clear-all-browsing-data", std::nullopt},
    {"dialog", "default", std::nullopt},
    {"log", "default", std::nullopt},
    {"shell", "default", std::nullopt},
    {"shell", "allow-open", std::nullopt},
    {"clipboard", "allow-clear", std::nullopt},
    {"clipboard", "allow-write-text", std::nullopt},
    {kOpenerModule, "allow-open-url", kOpenUrlScope},
}};

std::string_view module_of(std::string_view catalogue) {
  if (catalogue.starts_with(kBuiltinPrefix) && catalogue.size() > kBuiltinPrefix.size() &&
      catalogue[kBuiltinPrefix.size()] == ':') {
    return catalogue.substr(kBuiltinPrefix.size() + 1);
  }
  return catalogue;
}

// Appends (catalogue, operation) for every operation that `permission` of `catalogue` allows, following group
// references into other catalogues.
std::expected<void, std::string> resolve(const CatalogueMap& catalogues, std::string_view catalogue_key,
                                         std::string_view permission,
                                         std::vector<std::pair<std::string, std::string>>& out, int depth = 0) {
  if (depth > 4) return std::unexpected("permission groups nest too deeply");
  auto cat = catalogues.find(std::string(catalogue_key));
  if (cat == catalogues.end()) return std::unexpected("no catalogue `" + std::string(catalogue_key) + "`");
  const PermissionCatalogue& c = cat->second;
  const PermissionGroup* group = nullptr;
  if (permission == "default" && c.default_group) {
    group = &*c.default_group;
  } else if (auto g = c.groups.find(std::string(permission)); g != c.groups.end()) {
    group = &g->second;
  }
  if (group) {
    for (const auto& member : group->members) {
      auto colon = member.rfind(':');
      auto r = colon == std::string::npos
                   ? resolve(catalogues, catalogue_key, member, out, depth + 1)
                   : resolve(catalogues, std::string_view(member).substr(0, colon),
                             std::string_view(member).substr(colon + 1), out, depth + 1);
      if (!r) return r;
    }
    return {};
  }
  auto entry = c.entries.find(std::string(permission));
  if (entry == c.entries.end()) {
    return std::unexpected("no permission `" + std::string(permission) + "` in `" + std::string(catalogue_key) + "`");
  }
  for (const auto& op : entry->second.operations_allowed) out.emplace_back(std::string(module_of(catalogue_key)), op);
  return {};
}

}  // namespace

std::expected<PermissionGrant, std::string> build_page_grant(const CatalogueMap& catalogues,
                                                             std::string_view window_pattern) {
  PermissionGrant grant;
  for (const auto& source : kGrantSources) {
    std::vector<std::pair<std::string, std::string>> ops;
    if (auto r = resolve(catalogues, source.catalogue, source.permission, ops); !r) return std::unexpected(r.error());
    for (const auto& [module, op] : ops) {
      auto pattern = WildcardPattern::compile(window_pattern);
      if (!pattern) return std::unexpected(pattern.error());
      AllowedOperation entry{LocalContext{}, {std::move(*pattern)}, {}, source.scope_id};
      grant.allowed[operation_key(module, op)].push_back(std::move(entry));
    }
  }
  // Web links, and the mail and telephone links that notes may hold.
  grant.scopes[kOpenUrlScope] = OperationScope{
      {{{{"url", "https://*"}}}, {{{"url", "http://*"}}}, {{{"url", "mailto:*"}}}, {{{"url", "tel:*"}}}}, {}};
  return grant;
}

}  // namespace quorix::config
