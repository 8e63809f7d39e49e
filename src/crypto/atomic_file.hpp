// Whole-file reads and crash-safe whole-file replacement. A replaced file is only ever swapped in by one rename,
// so after a crash it holds either its old or its new contents in full.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "crypto/unique_fd.hpp"
#include "model/app_error.hpp"

namespace quorix::crypto {

// A file open for reading. Every piece read through one reader comes from the same file, even if the path is
// replaced meanwhile; pieces may be read from several threads at once.
class FileReader {
 public:
  // A failure is `Serialization` with the system's text, as for every read below.
  static Result<FileReader> open(const std::filesystem::path& path);

  FileReader(FileReader&&) noexcept = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  FileReader& operator=(FileReader&&) = delete;

  // Up to `count` bytes from `offset`: fewer only where the file ends.
  Result<std::vector<std::uint8_t>> read_at(std::uint64_t offset, std::size_t count) const;
  // Everything from `offset` to the end of the file.
  Result<std::vector<std::uint8_t>> read_from(std::uint64_t offset) const;

 private:
  explicit FileReader(UniqueFd fd) : fd_(std::move(fd)) {}
  Result<std::size_t> read_into(std::uint64_t offset, std::span<std::uint8_t> out) const;
  UniqueFd fd_;
};

// The whole file; a failure is `Serialization` with the system's text.
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path);

// Writes `parts`, one after the other, to `temp_path` (created or truncated, mode 0600), flushes it to disk, renames it over `path`
// and flushes the folder so the rename itself is durable. Any failure is `Serialization` with the system's
// text; `path` is untouched unless the rename happened, and a failed attempt may leave `temp_path` behind.
Result<void> replace_file_atomically(const std::filesystem::path& path, const std::filesystem::path& temp_path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts);

}  // namespace quorix::crypto
