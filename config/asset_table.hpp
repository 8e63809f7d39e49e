// The front end's embedded files as the application context sees them: a table of paths and a way to open
// one. Where the bytes live (a resource bundle linked into the program) is the host's business.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::config {

struct EmbeddedFile {
  std::shared_ptr<const void> owner;  // keeps `bytes` alive
  std::span<const std::byte> bytes;   // decompressed
};

struct AssetTable {
  std::vector<std::string> paths;  // "/index.html", "/assets/app.js", ...
  std::function<std::optional<EmbeddedFile>(std::string_view path)> open;
  std::vector<std::string> csp_hashes;  // page-wide content-security sources
  std::map<std::string, std::vector<std::string>> page_csp_hashes;
};

class AssetProvider {
 public:
  explicit AssetProvider(AssetTable table) : table_(std::move(table)) {}

  void setup() const {}
  // The file's bytes, or nothing when the table has no such path.
  std::optional<EmbeddedFile> get(std::string_view path) const {
    return table_.open ? table_.open(path) : std::nullopt;
  }
  const std::vector<std::string>& paths() const { return table_.paths; }
  std::vector<std::string> csp_hashes(std::string_view page) const {
    std::vector<std::string> out = table_.csp_hashes;
    if (auto it = table_.page_csp_hashes.find(std::string(page)); it != table_.page_csp_hashes.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
    }
    return out;
  }

 private:
  AssetTable table_;
};

}  // namespace quorix::config
