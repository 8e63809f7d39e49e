#include "host/download_staging.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/storage_location.hpp"
#include "store/unique_fd.hpp"

namespace quorix::host {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

std::string system_text(int error) { return std::strerror(error); }

// The folder itself, never through a link.
store::UniqueFd open_folder(const std::filesystem::path& folder) {
  return store::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

std::expected<void, std::string> prepare_staging_folder(const std::filesystem::path& folder) {
  if (auto made = store::create_private_dir(folder); !made) {
    return std::unexpected("Cannot create " + folder.string() + ": " + made.error().to_string());
  }
  store::UniqueFd dir = open_folder(folder);
  if (!dir.valid()) return std::unexpected("Cannot open " + folder.string() + ": " + system_text(errno));
  if (::fchmod(dir.get(), kPrivateFolder) != 0) {
    return std::unexpected("Cannot make " + folder.string() + " private: " + system_text(errno));
  }
  return {};
}

void make_staged_file_private(const std::filesystem::path& file) {
  store::UniqueFd staged(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (staged.valid()) ::fchmod(staged.get(), kPrivateFile);
}

void empty_staging_folder(const std::filesystem::path& folder) {
  store::UniqueFd dir = open_folder(folder);
  if (!dir.valid()) return;
  // The listing reads its own descriptor, so that the removals below act on the folder opened here.
  DIR* listing = ::fdopendir(::dup(dir.get()));
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    // A folder fails with EISDIR and stays: the webview never makes one here.
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      ::unlinkat(dir.get(), entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

}  // namespace quorix::host
