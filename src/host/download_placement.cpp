#include "host/download_placement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "store/unique_fd.hpp"

namespace quorix::host {
namespace {

constexpr int kMaxNameTries = 10000;
constexpr std::size_t kMaxKeptExtensionBytes = 16;

bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

// C0 controls, DEL, and the C1 controls U+0080..U+009F (two bytes in UTF-8: C2 80..C2 9F).
std::size_t control_length(std::string_view text, std::size_t at) {
  auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x20 || c == 0x7F) return 1;
  if (c == 0xC2 && at + 1 < text.size()) {
    auto next = static_cast<unsigned char>(text[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// At most `limit` bytes of `text`, never ending inside a UTF-8 character.
std::string_view cut_at_character(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && is_continuation_byte(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

std::string shorten(const std::string& name) {
  if (name.size() <= kMaxDownloadNameBytes) return name;
  std::string_view whole(name);
  std::string_view extension;
  if (auto dot = whole.rfind('.'); dot != std::string_view::npos && dot > 0 &&
                                   whole.size() - dot <= kMaxKeptExtensionBytes) {
    extension = whole.substr(dot);
  }
  std::string_view stem = whole.substr(0, whole.size() - extension.size());
  return std::string(cut_at_character(stem, kMaxDownloadNameBytes - extension.size())) + std::string(extension);
}

std::string candidate_name(const std::string& name, int attempt) {
  if (attempt == 0) return name;
  std::filesystem::path as_path(name);
  std::string stem = as_path.stem().string();
  std::string extension = as_path.extension().string();
  return stem + " (" + std::to_string(attempt) + ")" + extension;
}

std::string system_text(int error) { return std::strerror(error); }

std::expected<void, std::string> copy_all(int from, int to) {
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_text(errno));
    if (got == 0) return {};
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return std::unexpected(system_text(errno));
      done += put;
    }
  }
}

}  // namespace

std::string clean_download_name(std::string_view suggested) {
  std::string name;
  name.reserve(suggested.size());
  bool in_controls = false;
  for (std::size_t i = 0; i < suggested.size();) {
    if (std::size_t n = control_length(suggested, i); n > 0) {
      if (!in_controls) name += ' ';
      in_controls = true;
      i += n;
      continue;
    }
    in_controls = false;
    name += suggested[i] == '/' ? '_' : suggested[i];
    ++i;
  }
  std::size_t start = name.find_first_not_of(". ");
  if (start == std::string::npos) return std::string(kFallbackDownloadName);
  std::size_t end = name.find_last_not_of(' ');
  return shorten(name.substr(start, end + 1 - start));
}

std::expected<std::filesystem::path, std::string> place_download(const std::filesystem::path& staged,
                                                                  const std::filesystem::path& folder,
                                                                  std::string_view suggested) {
  store::UniqueFd source(::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!source.valid()) return std::unexpected("Cannot read the download: " + system_text(errno));
  const std::string name = clean_download_name(suggested);
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    std::filesystem::path target = folder / candidate_name(name, attempt);
    // O_EXCL: a new file or the next name, never one already there; O_NOFOLLOW: never through a link.
    store::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (!out.valid()) {
      if (errno == EEXIST) continue;
      return std::unexpected("Cannot save to " + target.string() + ": " + system_text(errno));
    }
    auto copied = copy_all(source.get(), out.get());
    if (copied && ::fsync(out.get()) != 0) copied = std::unexpected(system_text(errno));
    if (copied) {
      if (auto closed = out.close(); !closed) copied = std::unexpected(closed.error().to_string());
    }
    if (!copied) {
      ::unlink(target.c_str());
      return std::unexpected("Cannot save to " + target.string() + ": " + copied.error());
    }
    return target;
  }
  return std::unexpected("No free file name in " + folder.string());
}

}  // namespace quorix::host
