#include "host/download_staging.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "store/storage_location.hpp"

namespace quorix::host {
namespace {

using store::UniqueFd;

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
// A clash of two random names is all but impossible; a claim gives up after this many, whatever went wrong.
constexpr int kClaimAttempts = 8;

std::string system_text(int error) { return std::strerror(error); }

UniqueFd open_folder_at(int parent, const char* name) {
  return UniqueFd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Opens the root part by part from its base, without following a link below the base; with `create`, missing
// parts are made. Each part must be the user's, and is made private when it is open to others.
std::expected<UniqueFd, std::string> open_root(const StagingRoot& root, bool create) {
  // The base is the system's (the cache folder stands in for a runtime folder the system does not name, and may
  // not exist yet): it is taken as it is, links and all.
  if (create) {
    if (auto made = store::create_private_dir(root.base); !made) {
      return std::unexpected("Cannot create " + root.base.string() + ": " + made.error().to_string());
    }
  }
  UniqueFd folder(::open(root.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return std::unexpected("Cannot open " + root.base.string() + ": " + system_text(errno));
  std::filesystem::path reached = root.base;
  for (const auto& part : root.below) {
    reached /= part;
    if (create && ::mkdirat(folder.get(), part.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
      return std::unexpected("Cannot create " + reached.string() + ": " + system_text(errno));
    }
    UniqueFd next = open_folder_at(folder.get(), part.c_str());
    if (!next.valid()) {
      struct stat link {};
      const bool is_link = ::fstatat(folder.get(), part.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
      return std::unexpected("Cannot open " + reached.string() + ": " +
                             (is_link ? std::string("it is a link") : system_text(errno)));
    }
    struct stat info {};
    if (::fstat(next.get(), &info) != 0) return std::unexpected("Cannot read " + reached.string() + ": " + system_text(errno));
    if (info.st_uid != ::geteuid()) return std::unexpected("Cannot stage in " + reached.string() + ": it is another user's");
    if ((info.st_mode & 07777) != kPrivateFolder && ::fchmod(next.get(), kPrivateFolder) != 0) {
      return std::unexpected("Cannot make " + reached.string() + " private: " + system_text(errno));
    }
    folder = std::move(next);
  }
  return folder;
}

// Removes every entry of an open folder but folders: files and links (a link is removed, never followed).
void remove_files_in(int folder) {
  // The listing reads its own descriptor, so that the removals below act on the folder opened here. The copy
  // shares the position of the one held, where an earlier listing ended: it starts from the top.
  DIR* listing = ::fdopendir(::dup(folder));
  if (listing == nullptr) return;
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    // A folder fails with EISDIR and stays: the webview never makes one here.
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      ::unlinkat(folder, entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

bool same_file(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string random_name() {
  std::random_device source;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string name(16, '0');
  for (char& c : name) c = "0123456789abcdef"[digit(source)];
  return name;
}

}  // namespace

std::expected<StagingFolder, std::string> StagingFolder::claim(const StagingRoot& root) {
  auto opened = open_root(root, true);
  if (!opened) return std::unexpected(opened.error());
  UniqueFd parent = std::move(*opened);
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    std::string name = random_name();
    if (::mkdirat(parent.get(), name.c_str(), kPrivateFolder) != 0) {
      if (errno == EEXIST) continue;
      return std::unexpected("Cannot create a staging folder in " + root.path().string() + ": " + system_text(errno));
    }
    // Between its making and its locking another program's clean-up may find the new folder unlocked and
    // remove it: the claim then starts afresh with another name.
    UniqueFd folder = open_folder_at(parent.get(), name.c_str());
    if (!folder.valid() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0 || info.st_nlink == 0) continue;
    ::fchmod(folder.get(), kPrivateFolder);  // the umask may have taken more than the mode asked
    auto path = root.path() / name;
    return StagingFolder(std::move(parent), std::move(folder), std::move(name), std::move(path));
  }
  return std::unexpected("Cannot create a staging folder in " + root.path().string());
}

StagingFolder::~StagingFolder() {
  if (!folder_.valid() || !root_.valid()) return;
  remove_files_in(folder_.get());
  ::unlinkat(root_.get(), name_.c_str(), AT_REMOVEDIR);
}

bool StagingFolder::still_reached(const StagingRoot& root) const {
  if (!folder_.valid()) return false;
  auto opened = open_root(root, false);
  if (!opened) return false;
  UniqueFd reached = open_folder_at(opened->get(), name_.c_str());
  return reached.valid() && same_file(reached.get(), folder_.get());
}

void StagingFolder::empty() const {
  if (folder_.valid()) remove_files_in(folder_.get());
}

void empty_unused_staging(const StagingRoot& root) {
  auto opened = open_root(root, false);
  if (!opened) return;
  const int parent = opened->get();
  DIR* listing = ::fdopendir(::dup(parent));
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    UniqueFd folder = open_folder_at(parent, entry->d_name);
    if (!folder.valid()) {
      // Not a folder (or a link to one): what an earlier version staged into the root itself.
      if (errno == ENOTDIR || errno == ELOOP) ::unlinkat(parent, entry->d_name, 0);
      continue;
    }
    // A lock that is held is a running program's, which is downloading into its folder.
    if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    remove_files_in(folder.get());
    ::unlinkat(parent, entry->d_name, AT_REMOVEDIR);
  }
  ::closedir(listing);
}

void make_staged_file_private(const std::filesystem::path& file) {
  UniqueFd staged(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (staged.valid()) ::fchmod(staged.get(), kPrivateFile);
}

}  // namespace quorix::host
