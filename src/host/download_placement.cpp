#include "host/download_placement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "store/folder_handle.hpp"
#include "store/unique_fd.hpp"
#include "store/whole_file_writer.hpp"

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

// Copies all of `from` into the file being written.
std::expected<void, std::string> copy_all(int from, store::WholeFileWriter& to) {
  std::array<std::uint8_t, 64 * 1024> buffer;
  for (;;) {
    ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_text(errno));
    if (got == 0) return {};
    if (auto put = to.write(std::span(buffer.data(), static_cast<std::size_t>(got))); !put) {
      return std::unexpected(put.error().message());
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
  const auto cannot_save = [&](const std::string& file_name, const std::string& why) {
    return std::unexpected("Cannot save to " + (folder / file_name).string() + ": " + why);
  };
  auto place = store::FolderHandle::open_or_code(folder);
  if (!place) return cannot_save(name, place.error().message());
  // A decrypted attachment: where copies could only be written under a temporary name, one cut short goes now.
  store::remove_abandoned_temp_files(*place);
  // The copy has no name until it is whole and flushed: a copy cut short never passes for the download.
  auto writer = store::WholeFileWriter::begin(*place, name);
  if (!writer) return cannot_save(name, writer.error().message());
  if (auto copied = copy_all(source.get(), *writer); !copied) return cannot_save(name, copied.error());
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    const std::string candidate = candidate_name(name, attempt);
    // Named only where nothing (no file, folder or link) has the name yet; a link there is never followed.
    auto named = writer->name_as(candidate, store::ExistingName::Keep);
    if (!named) return cannot_save(candidate, named.error().message());
    if (*named) return folder / candidate;
  }
  return std::unexpected("No free file name in " + folder.string());
}

}  // namespace quorix::host
