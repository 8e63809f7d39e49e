// Where a finished download ends up. The webview writes a download into a private staging folder; only the
// whole file is then placed in the user's download folder, under a clean name that replaces nothing, readable
// by the user alone: a downloaded attachment is a decrypted secret. Plain C++ (no toolkit), so it is tested
// with the core.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::host {

// What names a download when nothing is left of the suggestion.
inline constexpr std::string_view kFallbackDownloadName = "download";
inline constexpr std::size_t kMaxDownloadNameBytes = 200;

// The suggestion (an attachment's name, which may hold whatever a file name elsewhere could) made fit to be one
// file name here: a run of control characters becomes one space; a slash becomes "_"; dots and spaces at the
// start (so the file is never hidden, "." or "..") and spaces at the end go; a name longer than
// kMaxDownloadNameBytes is cut at a character boundary, keeping a short extension. Nothing left gives
// kFallbackDownloadName.
std::string clean_download_name(std::string_view suggested);

// Copies the file `staged` into `folder` under the cleaned suggested name, or the first of "name (1).ext",
// "name (2).ext", ... that nothing (no file, folder or link) takes, never through a link, mode 0600. The copy gets
// its name only once it is whole and flushed to disk, so a copy cut short (a kill, a crash) never passes for the
// download; what copies cut short left in `folder` under a temporary name goes first. Answers the new file's
// path, or why it could not be placed (nothing is left behind in `folder` then). `staged` itself is left as it is.
std::expected<std::filesystem::path, std::string> place_download(const std::filesystem::path& staged,
                                                                  const std::filesystem::path& folder,
                                                                  std::string_view suggested);

}  // namespace quorix::host
