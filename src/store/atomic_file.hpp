// Whole-file reads and crash-safe whole-file replacement. A replaced file is only ever swapped in by one rename,
// so after a crash it holds either its old or its new contents in full.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <system_error>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/bounded_file_read.hpp"
#include "store/folder_handle.hpp"
#include "store/unique_fd.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

// A regular file open for reading, no larger than a limit the caller sets. The open never blocks and never
// follows a link as the path's last component: a FIFO, a device, a directory or a link at the path is refused
// (see open_regular_file). Every piece read through one reader comes from the same file, even if the path is
// replaced meanwhile; pieces may be read from several threads at once.
class FileReader {
 public:
  // A failure is `Serialization` with the system's text, "not a regular file", or "file too large" when the
  // file is longer than `max_size` bytes.
  static Result<FileReader> open(const std::filesystem::path& path, std::uint64_t max_size);
  // The file `name` in `folder`, by the same rules.
  static Result<FileReader> open(const FolderHandle& folder, std::string_view name, std::uint64_t max_size);

  FileReader(FileReader&&) noexcept = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  FileReader& operator=(FileReader&&) = delete;

  // Up to `count` bytes from `offset`: fewer only where the file ends.
  Result<std::vector<std::uint8_t>> read_at(std::uint64_t offset, std::size_t count) const;
  // Everything from `offset` to the end of the file; "file too large" when the file has grown past the limit.
  Result<std::vector<std::uint8_t>> read_from(std::uint64_t offset) const;

 private:
  FileReader(UniqueFd fd, std::uint64_t max_size) : fd_(std::move(fd)), max_size_(max_size) {}
  static Result<FileReader> checked(Result<OpenRegularFile> file, std::uint64_t max_size);
  Result<std::size_t> read_into(std::uint64_t offset, std::span<std::uint8_t> out) const;
  UniqueFd fd_;
  std::uint64_t max_size_;
};

// The folder `path` names the file in, open, and the file's name in it, as the path's own text gives them. A path
// holding a NUL is refused as check_path_text does.
struct FileInFolder {
  FolderHandle folder;
  std::string name;
};
Result<FileInFolder> open_folder_of(const std::filesystem::path& path);

// The whole file, by the rules of FileReader.
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path, std::uint64_t max_size);
Result<std::vector<std::uint8_t>> read_whole_file(const FolderHandle& folder, std::string_view name,
                                                  std::uint64_t max_size);

// Writes `parts`, one after the other, to a new temporary file beside `path` (see replacement_temp_path; created
// exclusively, never through a link, mode 0600), flushes it to disk, renames it over `path` and flushes the
// folder so the rename itself is durable. Any failure is `Serialization` with the system's text; `path` is
// untouched unless the rename happened, and a failed attempt removes its temporary file again.
Result<void> replace_file_atomically(const std::filesystem::path& path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts);
// The same for the file `name` in `folder`: the temporary file, the rename and the flush all happen in that one
// open folder. When the folder has been removed meanwhile, the failure says so.
Result<void> replace_file_atomically(const FolderHandle& folder, std::string_view name,
                                     std::initializer_list<std::span<const std::uint8_t>> parts);

// Removes the entry `name` of `folder` (a link itself, never what it points to; never a folder). True when one was
// there; a missing entry is no error.
Result<bool> remove_file_in(const FolderHandle& folder, std::string_view name);
// Whether anything (a link included, not followed) is at `name` in `folder`.
bool entry_exists_in(const FolderHandle& folder, std::string_view name) noexcept;
// Renames `from` to `to` within `folder`, replacing what `to` named.
Result<void> rename_in(const FolderHandle& folder, std::string_view from, std::string_view to);
// The same, but never over something already at `to`: that is left as it is and the rename fails ("File exists").
Result<void> rename_without_replacing_in(const FolderHandle& folder, std::string_view from, std::string_view to);
// The rename beneath it, in the folder open as `folder_fd`: false when something has the name `to`, the system's
// error when the rename itself fails.
std::expected<bool, std::error_code> rename_without_replacing_at(int folder_fd, const std::string& from,
                                                                 const std::string& to);

// What one entry of a folder is: its device and inode, as the entry itself has them (a link is not followed).
// A file replaced by a rename has another identity than the one it replaced.
struct EntryIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const EntryIdentity&) const = default;
};
// The identity of what is at `name` in `folder` now; nothing when nothing is there or it cannot be looked at.
std::optional<EntryIdentity> entry_identity_in(const FolderHandle& folder, std::string_view name) noexcept;

// What is at `name` in `folder`, the entry itself (a link is Other, never followed).
enum class EntryKind { Missing, RegularFile, Folder, Other };
EntryKind entry_kind_in(const FolderHandle& folder, std::string_view name) noexcept;

// The temporary file of one replacement of `target`: in the same folder, named "." + the target's name (its
// first 200 bytes) + "." + 16 random hexadecimal digits + ".tmp". No two writers pick the same name, and no
// writer reuses a name another has left behind.
std::filesystem::path replacement_temp_path(const std::filesystem::path& target);
std::string replacement_temp_name(std::string_view target_name);

// For a name made by replacement_temp_path, the target's name (cut as it was); otherwise nothing.
std::optional<std::string_view> replacement_temp_target(std::string_view name);

// Unlinks every entry of `dir` whose name `is_leftover` accepts: a link is removed itself (never followed), a
// folder stays, and nothing is opened, so a FIFO or device cannot block. Failures are ignored.
void remove_leftover_files(const FolderHandle& dir, const std::function<bool(std::string_view name)>& is_leftover) noexcept;

// The names of the entries of `dir` (not "." and ".."), in no particular order; nothing when it cannot be listed.
std::vector<std::string> folder_entries(const FolderHandle& dir);

}  // namespace quorix::store
