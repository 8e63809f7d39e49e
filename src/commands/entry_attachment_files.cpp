#include "commands/entry_attachment_files.hpp"

#include <system_error>

namespace quorix::commands {

void remove_entry_attachment_files(const std::filesystem::path& dir, const std::vector<Uuid>& attachment_ids) {
  for (const Uuid& id : attachment_ids) {
    // The name comes from the parsed id, never from text a caller sent.
    std::string name = id.to_string();
    name += ".bin";
    std::error_code ignored;
    std::filesystem::remove(dir / name, ignored);
  }
}

}  // namespace quorix::commands
