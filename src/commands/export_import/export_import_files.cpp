#include "commands/export_import/export_import_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>

#include "store/atomic_file.hpp"
#include "store/bounded_file_read.hpp"
#include "store/data_folder_lock.hpp"
#include "store/storage_location.hpp"
#include "store/whole_file_writer.hpp"
#include "text/utf8_text.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;

// Whether `folder` is the data folder or lies inside it (whether or not it exists). Folders are told by device
// and inode, so no spelling of the path (links, "..", a bind mount of the same folder) slips past.
Result<bool> is_in_data_folder(const fs::path& folder) {
  auto data_dir = store::locate_data_dir();
  if (!data_dir) return false;  // no data folder can be named, so there is none to protect
  struct stat data {};
  if (::stat(data_dir->c_str(), &data) != 0) return false;  // not there (yet): nothing in it to replace
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (ec) return fail(store::map_io_error(ec));
  fs::path at = fs::weakly_canonical(absolute, ec);
  if (ec) return fail(store::map_io_error(ec));
  for (;;) {
    // A folder that does not exist (yet) is not the data folder; one of its parents may be.
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0 && info.st_dev == data.st_dev && info.st_ino == data.st_ino) return true;
    if (!at.has_relative_path()) return false;  // the root: no folder above
    at = at.parent_path();
  }
}

// Whether the open `folder` is a data folder this process holds, a folder in one, or lies below one. The held
// folders are found by what they are, not by the name they were opened through: a session keeps saving into its
// folder after a rename or a re-pointed link, and an export through the new name must not replace its vault.
// The target's folder is climbed through "..", and a bind mount of a folder in the data folder has that
// folder's identity.
Result<bool> is_in_held_data_folder(const store::FolderHandle& folder) {
  const auto held = store::held_data_folder_trees();
  if (held.empty()) return false;
  auto lineage = folder.lineage();
  if (!lineage) return fail(std::move(lineage.error()));
  return std::ranges::any_of(*lineage, [&](const store::FolderIdentity& at) {
    return std::ranges::find(held, at) != held.end();
  });
}

AppError own_folder_refusal() { return AppError::serialization("Cannot export into the vault's own folder"); }

}  // namespace

Result<void> write_export_text(const std::string& path, std::string_view contents) {
  const fs::path target(path);
  if (path.empty()) return fail(store::os_error(ENOENT));
  if (auto text = store::check_path_text(target); !text) return text;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The data folder at its name now, which may hold a vault no session has opened yet.
  auto inside = is_in_data_folder(folder);
  if (!inside) return fail(std::move(inside.error()));
  if (*inside) return fail(own_folder_refusal());
  // The target's folder is opened once: the check below and the write are both about this one folder.
  auto place = store::open_folder_of(target);
  if (!place) return fail(std::move(place.error()));
  auto held = is_in_held_data_folder(place->folder);
  if (!held) return fail(std::move(held.error()));
  if (*held) return fail(own_folder_refusal());
  // A new file or a regular file; a FIFO, device, folder or link there is refused before anything is opened. The
  // file is replaced by a rename, so one that is a hard link to a file elsewhere leaves that file as it was.
  if (auto kind = store::check_replaceable_file(target); !kind) return fail(std::move(kind.error()));
  // An export is the vault in the clear: what one cut short here left under a temporary name goes now (one
  // written before exports used unnamed files, or on a file system that has none).
  store::remove_abandoned_temp_files(place->folder);
  auto writer = store::WholeFileWriter::begin(place->folder, place->name);
  if (!writer) return fail(store::map_io_error(writer.error()));
  if (auto written = writer->write({reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()});
      !written) {
    return fail(store::map_io_error(written.error()));
  }
  if (auto named = writer->name_as(place->name, store::ExistingName::Replace); !named) {
    return fail(store::map_io_error(named.error()));
  }
  return {};
}

Result<std::string> read_import_text(const std::string& path) {
  auto file = store::open_regular_file(path);
  if (!file) return fail(std::move(file.error()));
  if (file->stated_size > kImportFileMaxBytes) return fail(AppError::serialization("file too large to import"));
  std::string text;
  text.reserve(static_cast<std::size_t>(file->stated_size));
  // The file may grow after the size check; one byte beyond the limit is enough to refuse it.
  auto read = store::read_at_most(file->fd, kImportFileMaxBytes + 1, [&text](std::span<const std::uint8_t> piece) {
    text.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  });
  if (!read) return fail(std::move(read.error()));
  if (text.size() > kImportFileMaxBytes) return fail(AppError::serialization("file too large to import"));
  if (!is_valid_utf8(text)) return fail(AppError::serialization("stream did not contain valid UTF-8"));
  return text;
}

}  // namespace quorix::commands
