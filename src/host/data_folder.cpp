/*
 * Works out the data folder's path from the environment without touching the disk, and separately
 * creates a folder chain one level at a time.
 */
#include "host/data_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/app_identity.hpp"

namespace quorix::host {
namespace {

// A variable set to "" counts as unset, so the next one in order is tried.
const char* non_empty_env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

std::expected<std::filesystem::path, std::string> data_folder() {
  const std::string id(config::kAppIdentifier);
  if (const char* appdata = non_empty_env("APPDATA")) return std::filesystem::path(appdata) / id;
  if (const char* xdg = non_empty_env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / id;
  if (const char* home = non_empty_env("HOME")) return std::filesystem::path(home) / ".local" / "share" / id;
  return std::unexpected("unknown path");
}

std::expected<void, std::string> ensure_private_dir(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // For /a/b this tries /, /a and /a/b in turn. EEXIST is the normal answer for levels already
    // there, whose modes stay unchanged.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return std::unexpected("cannot create " + partial.string() + ": " + std::strerror(errno));
    }
  }
  return {};
}

}  // namespace quorix::host
