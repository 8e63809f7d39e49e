/*
 * Reads the process's registered GResource bundle. Building the table walks the bundle's folders
 * once to list page paths, while a file's bytes are looked up only when the table's open function
 * is called with such a path. Front-end bytes are handed out with a shared owner, host texts as
 * copies.
 */
#include "host/embedded_assets.hpp"

#include <gio/gio.h>

#include <vector>

namespace quorix::host {
namespace {

void collect(const std::string& dir, const std::string& page_prefix, std::vector<std::string>& out) {
  char** children = g_resources_enumerate_children(dir.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!children) return;
  for (char** c = children; *c; ++c) {
    std::string name(*c);
    if (name.ends_with('/')) {
      // A folder's name ends with a slash, dropped for the lookup but kept in the page path:
      // "icons/" under "/" recurses with prefix "/icons/".
      collect(dir + "/" + name.substr(0, name.size() - 1), page_prefix + name, out);
    } else {
      out.push_back(page_prefix + name);
    }
  }
  g_strfreev(children);
}

std::optional<config::EmbeddedFile> open_ui_file(std::string_view page_path) {
  // Page paths are absolute and never climb: the bundle has no ".." entries, but refuse them anyway.
  if (!page_path.starts_with('/') || page_path.find("/../") != std::string_view::npos || page_path.ends_with("/..")) {
    return std::nullopt;
  }
  // The root has no trailing slash, so the page path's required leading one joins them.
  std::string resource = std::string(kUiResourceRoot) + std::string(page_path);
  GBytes* bytes = g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  // Takes over the lookup's reference: the data pointer stays valid while a copy of this owner
  // lives.
  std::shared_ptr<const void> owner(bytes, [](const void* b) { g_bytes_unref(static_cast<GBytes*>(const_cast<void*>(b))); });
  return config::EmbeddedFile{std::move(owner), {static_cast<const std::byte*>(data), size}};
}

}  // namespace

config::AssetTable embedded_asset_table() {
  config::AssetTable table;
  collect(std::string(kUiResourceRoot), "/", table.paths);
  table.open = open_ui_file;
  return table;
}

std::optional<std::string> host_resource_text(std::string_view name) {
  std::string resource = std::string(kHostResourceRoot) + "/" + std::string(name);
  GBytes* bytes = g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // Copied by length before the unref, which may free the data.
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

}  // namespace quorix::host
