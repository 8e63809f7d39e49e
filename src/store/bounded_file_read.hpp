// Reading a file the user picked. The open never blocks, so a FIFO with no writer or a device cannot hold the
// caller; only regular files are read; and a read stops at a limit however the file changes after it was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <span>

#include "store/folder_handle.hpp"
#include "store/unique_fd.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

// A regular file open for reading, with the size its metadata gave when it was opened (a hint only: the file
// may still grow or shrink).
struct OpenRegularFile {
  UniqueFd fd;
  std::uint64_t stated_size;
};

// Whether a symbolic link as the path's last component is followed. The files the core keeps in its data folder
// are opened with `Refuse`: a link there could lead the core to read or write a file elsewhere.
enum class FinalLink { Follow, Refuse };

// A path given as text may hold a NUL byte, which the system would take as its end: the file opened would be
// another one than the text names. Such a path is refused with "path contains a NUL character".
Result<void> check_path_text(const std::filesystem::path& path);

// A directory fails with the system's text for EISDIR, any other file that is not regular (a link refused by
// `FinalLink::Refuse` included) with "not a regular file"; open and metadata failures carry the system's text.
Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path, FinalLink links = FinalLink::Follow);
// The file `name` in `folder`, by the same rules; a link at the name is never followed.
Result<OpenRegularFile> open_regular_file_in(const FolderHandle& folder, std::string_view name);

// The same rule for a file about to be replaced: a missing file or a regular file is accepted (true when one
// is there), a path holding a NUL is refused as check_path_text does, a symbolic link, directory, FIFO, device or socket is refused with the texts above. Nothing is
// opened, so nothing can block.
Result<bool> check_replaceable_file(const std::filesystem::path& path);

// Reads `fd` until the end of the file or until `limit` bytes came, whichever is first, handing each piece to
// `sink` in order. A caller that must refuse a file over N bytes passes N + 1 and checks what it got. The pieces
// pass through a buffer that is wiped afterwards, so reading a secret leaves no copy of it behind.
Result<void> read_at_most(const UniqueFd& fd, std::size_t limit,
                          const std::function<void(std::span<const std::uint8_t>)>& sink);

}  // namespace quorix::store
