// An open folder. Files in it are named relative to the open folder, never by a path from the root, so they
// stay in this one folder whatever later happens to the names that led to it: a link re-pointed, the folder
// renamed, another folder put at its name.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/unique_fd.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

// A folder told by what it is (its device and inode), whatever names lead to it: a bind mount of a folder
// shares its identity.
struct FolderIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderIdentity&) const = default;
};

class FolderHandle {
 public:
  FolderHandle() noexcept : fd_(-1) {}  // no folder
  FolderHandle(FolderHandle&&) noexcept = default;
  FolderHandle& operator=(FolderHandle&&) noexcept = default;

  // The folder `path` leads to now, links on the way followed. Not a folder: the system's text for ENOTDIR.
  static Result<FolderHandle> open(const std::filesystem::path& path);
  // The same, failing with the system's error code, for a caller that words the failure its own way.
  static std::expected<FolderHandle, std::error_code> open_or_code(const std::filesystem::path& path);

  // The folder `name` in this one, made with mode 0700 first when `create` and it is missing. A link or anything
  // else that is not a folder at that name is refused ("not a directory" in the system's words), never followed.
  Result<FolderHandle> open_child(std::string_view name, bool create) const;

  // A second handle on the same open folder, for a holder that outlives this one.
  Result<FolderHandle> duplicate() const;

  int fd() const noexcept { return fd_.get(); }
  bool valid() const noexcept { return fd_.valid(); }

  // This folder's identity, then its parent's and so on up to the root, each reached through "..": where the
  // folder is now, however it was named when it was opened.
  Result<std::vector<FolderIdentity>> lineage() const;

  // This folder's identity and those of every folder below it (links are not followed; at most 32 levels).
  std::vector<FolderIdentity> subtree() const;

  // Whether the folder has been removed since it was opened: nothing can be written in it any more.
  bool removed() const noexcept;

  // Makes the folder's own entries (a rename, a new or removed file) durable.
  Result<void> sync() const;

 private:
  explicit FolderHandle(UniqueFd fd) noexcept : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

// The error of a write into `folder` that failed with `code`: a clear text when the folder itself has been
// removed meanwhile, else the system's text.
AppError folder_write_error(const FolderHandle& folder, int code);

}  // namespace quorix::store
