/*
 * Works out from the environment where a user's vault data goes, makes the folders for it, and
 * tells whether a vault file could already be there. The resolve functions build on one another:
 * the attachments folder starts from the vault path, which starts from the data folder, so asking
 * for either also creates the data folder. System errors come back as AppError text through the
 * mapping functions here.
 */
#include "store/storage_location.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "config/app_identity.hpp"
#include "store/folder_handle.hpp"
#include "model/record_codec.hpp"

namespace quorix::store {

namespace {

namespace fs = std::filesystem;

// The folder that holds per-user application data, before the application identifier is joined.
Result<fs::path> user_data_root() {
  if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr) return fs::path(appdata);
  // Relative values of XDG_DATA_HOME are to be ignored, by the XDG base-directory rules.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return fs::path(home) / ".local" / "share";
  }
  // Reached for an empty HOME as well as an unset one; an empty one would give the relative path
  // .local/share.
  return fail(AppError::serialization("unknown path"));
}

}  // namespace

AppError map_io_error(const std::error_code& error) {
  return AppError::serialization(error.message() + " (os error " + std::to_string(error.value()) + ")");
}

AppError os_error(int code) { return map_io_error(std::error_code(code, std::system_category())); }

AppError map_json_error(json::DecodeError error) { return json::to_app_error(std::move(error)); }

Result<void> create_private_dir(const fs::path& dir) {
  std::error_code ec;
  if (const fs::path parent = dir.parent_path(); !parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) return fail(map_io_error(ec));
  }
  // The last folder is made by mkdir because create_directories takes no mode; parents made above
  // get the default one.
  if (::mkdir(dir.c_str(), 0700) == 0) return {};
  // Copied at once, since the is_directory call below may overwrite errno. A plain file at this
  // name still reports EEXIST.
  const int err = errno;
  if (err == EEXIST && fs::is_directory(dir, ec)) return {};
  return fail(os_error(err));
}

Result<fs::path> locate_data_dir() {
  auto root = user_data_root();
  if (!root) return fail(std::move(root.error()));
  return *root / fs::path(std::string(config::kAppIdentifier));
}

Result<fs::path> resolve_data_dir() {
  auto dir = locate_data_dir();
  if (!dir) return fail(std::move(dir.error()));
  if (auto made = create_private_dir(*dir); !made) return fail(std::move(made.error()));
  return dir;
}

Result<fs::path> resolve_vault_path() {
  auto dir = resolve_data_dir();
  if (!dir) return fail(std::move(dir.error()));
  return *dir / kVaultFileName;
}

Result<fs::path> resolve_attachments_dir() {
  auto vault_path = resolve_vault_path();
  if (!vault_path) return fail(std::move(vault_path.error()));
  const fs::path parent = vault_path->parent_path();
  if (parent.empty()) return fail(AppError::serialization("no vault parent"));
  fs::path dir = parent / kAttachmentsDirName;
  if (auto made = create_private_dir(dir); !made) return fail(std::move(made.error()));
  return dir;
}

bool vault_file_present(const FolderHandle& folder) noexcept {
  struct stat info {};
  // The length counts only for a regular file: 59 bytes fail, 60 pass.
  return ::fstatat(folder.fd(), kVaultFileName, &info, 0) == 0 && S_ISREG(info.st_mode) &&
         static_cast<std::uintmax_t>(info.st_size) >= kVaultFileMinSize;
}

bool vault_file_present(const fs::path& path) noexcept {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);  // follows links
  // The error is tested first: a failed file_size returns the largest uintmax_t, which would pass
  // the length test.
  return !ec && size >= kVaultFileMinSize;
}

}  // namespace quorix::store
