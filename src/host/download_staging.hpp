// The folders the webview writes a download into before it is placed (download_placement): a staged download is
// a decrypted attachment, so these folders are the program's own and nothing stays in them.
//
// Every running program stages into a folder of its own, `<staging root>/<random name>`, and holds an exclusive
// lock (flock) on it for as long as it runs: the kernel lets go of the lock when the process ends, however it
// ends. A program emptying the staging root at start-up or on its way out then removes its own folder and the
// folders whose lock is free (left by a program that was killed or crashed), never one that another running
// program (on another session bus, say) is downloading into. Loose files in the root are what an earlier
// version, which staged into the root itself, left; they are removed as well.
//
// The root lies below a folder the system gives the user (the runtime folder): each part below it is opened
// without following a link, must belong to the user, and is made private (0700) when it is open to others. A
// part that is a link or another user's is refused: nothing is staged there, and nothing in it is removed. Each
// staged file is made 0600. Plain C++ (no toolkit), so it is tested with the core.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>

#include "store/unique_fd.hpp"

namespace quorix::host {

// Where the staging root is: `base` (the runtime folder, taken as the system gives it) and the parts below it.
struct StagingRoot {
  std::filesystem::path base;
  std::filesystem::path below;  // relative, e.g. "com.quorix.app/downloads"

  std::filesystem::path path() const { return base / below; }
};

// This program's own staging folder, locked while it is held.
class StagingFolder {
 public:
  // Creates the root's missing parts and a new folder of this program's in it, and locks that folder. Answers
  // why when a part is a link, is not a folder, belongs to someone else or cannot be made.
  static std::expected<StagingFolder, std::string> claim(const StagingRoot& root);

  StagingFolder(StagingFolder&&) noexcept = default;
  StagingFolder& operator=(StagingFolder&&) noexcept = default;
  // Removes what is staged and the folder itself; the lock goes with the descriptor.
  ~StagingFolder();

  const std::filesystem::path& path() const { return path_; }

  // Whether the root's path still leads, link-free, to this very folder (nobody moved it or a part above it
  // since it was claimed): the webview opens a staged file by its path, so a download is staged here only then.
  bool still_reached(const StagingRoot& root) const;

  // Removes every staged file (links are removed, never followed); the folder stays claimed.
  void empty() const;

 private:
  StagingFolder(store::UniqueFd root, store::UniqueFd folder, std::string name, std::filesystem::path path)
      : root_(std::move(root)), folder_(std::move(folder)), name_(std::move(name)), path_(std::move(path)) {}

  store::UniqueFd root_;
  store::UniqueFd folder_;  // holds the lock
  std::string name_;
  std::filesystem::path path_;
};

// Empties and removes the root's folders that no running program holds, and the loose files of an earlier
// version. A root that is missing, or reached only through a link or another user's folder, is left as it is.
void empty_unused_staging(const StagingRoot& root);

// The webview creates a staged file itself, with the mode every new file of the program gets (0644 under the
// usual umask): it is made 0600 as soon as it exists, and the folder around it keeps others out meanwhile. A
// link in its place is left as it is.
void make_staged_file_private(const std::filesystem::path& file);

}  // namespace quorix::host
