// Writes a file that has a name only once it is whole and flushed. The bytes go to an unnamed file in the target
// folder (O_TMPFILE), which is linked in under its name at the end: a kill, a crash or a power cut on the way
// leaves no name behind, since the file system frees an unnamed file with its last descriptor.
//
// Where the file system makes no unnamed files, the bytes go to a hidden temporary name beside the target (see
// replacement_temp_name) and are renamed into place. A writer holds its file locked (flock) from its start until
// it ends, so that remove_abandoned_temp_files can tell what a writer that died left from what one is still
// writing.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "store/folder_handle.hpp"
#include "store/unique_fd.hpp"

namespace quorix::store {

// A failure is the system's error code: each caller words it its own way.
template <class T>
using SystemResult = std::expected<T, std::error_code>;

// Whether the writer makes an unnamed file. The program always tries; `Avoid` writes as on a file system without
// unnamed files, so that that way can be tested on any.
enum class UnnamedFile { Try, Avoid };

// What naming does when something already has the name.
enum class ExistingName {
  Replace,  // the entry there (a file or a link, never followed) is replaced in one rename
  Keep,     // the entry stays as it is and the file is not named
};

class WholeFileWriter {
 public:
  // A new file, mode 0600 whatever the umask, to be named in `folder` (which must stay open while the writer
  // lives). `name` is the name the file is meant to get: the temporary name is made from it.
  static SystemResult<WholeFileWriter> begin(const FolderHandle& folder, std::string_view name,
                                             UnnamedFile unnamed = UnnamedFile::Try);

  WholeFileWriter(WholeFileWriter&& other) noexcept;
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(WholeFileWriter&&) = delete;
  // A file that was never named is gone: the unnamed one with its descriptor, the temporary name removed.
  ~WholeFileWriter();

  SystemResult<void> write(std::span<const std::uint8_t> bytes);

  // Flushes the file to disk, gives it `name` in the folder (never through a link at that name) and flushes the
  // folder so that the name is durable too. False when `existing` is Keep and something has that name already:
  // the file is still here to be given another. Nothing may be written after the file is named.
  SystemResult<bool> name_as(std::string_view name, ExistingName existing);

 private:
  WholeFileWriter(int folder_fd, UniqueFd fd, std::string temp_name) noexcept
      : folder_fd_(folder_fd), fd_(std::move(fd)), temp_name_(std::move(temp_name)) {}
  SystemResult<bool> link_unnamed_into_place(const std::string& name, ExistingName existing);
  SystemResult<bool> rename_into_place(const std::string& name, ExistingName existing);

  int folder_fd_;  // borrowed from the caller's folder, which outlives the writer
  UniqueFd fd_;
  std::string temp_name_;  // empty for an unnamed file
  bool flushed_ = false;
  bool named_ = false;
};

// Removes from `folder` what writers that died left: entries named as replacement_temp_name makes them that are
// regular files of this user and that no living writer holds locked. Links (never followed), folders, anything
// else, other users' files and files still being written stay. Failures are ignored: what cannot go stays.
void remove_abandoned_temp_files(const FolderHandle& folder) noexcept;

}  // namespace quorix::store
