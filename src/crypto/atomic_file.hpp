// Whole-file reads and crash-safe whole-file replacement. A replaced file is only ever swapped in by one rename,
// so after a crash it holds either its old or its new contents in full.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "model/app_error.hpp"

namespace quorix::crypto {

// The whole file; a failure is `Serialization` with the system's text.
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path);

// Writes `bytes` to `temp_path` (created or truncated, mode 0600), flushes it to disk, renames it over `path`
// and flushes the folder so the rename itself is durable. Any failure is `Serialization` with the system's
// text; `path` is untouched unless the rename happened, and a failed attempt may leave `temp_path` behind.
Result<void> replace_file_atomically(const std::filesystem::path& path, const std::filesystem::path& temp_path,
                                     std::span<const std::uint8_t> bytes);

}  // namespace quorix::crypto
