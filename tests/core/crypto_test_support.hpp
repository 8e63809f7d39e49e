// Helpers shared by the crypto and vault-file tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/folder_handle.hpp"
#include "crypto/kdf.hpp"

namespace quorix::test {

// The least Argon2id costs there are: tests that check the file format, not the presets, use them so that
// each derivation takes microseconds.
inline constexpr crypto::KdfParams kTinyCosts{8, 1, 1};

inline std::vector<std::uint8_t> hex(std::string_view text) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

inline std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string text(std::span<const std::uint8_t> b) { return {b.begin(), b.end()}; }

// The folder at `path`, open, for the functions that work within one open folder.
inline store::FolderHandle open_folder(const std::filesystem::path& path) {
  return store::FolderHandle::open(path).value();
}

// 4 GiB of readable address space that is never touched, so it costs no memory: a stand-in for a JSON text
// longer than a 32-bit length can express, for code that must refuse it before reading it.
class UntouchedRegion {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 32;
  UntouchedRegion() : base_(::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  UntouchedRegion(const UntouchedRegion&) = delete;
  UntouchedRegion& operator=(const UntouchedRegion&) = delete;
  ~UntouchedRegion() {
    if (ok()) ::munmap(base_, kSize);
  }
  bool ok() const { return base_ != MAP_FAILED; }
  std::span<const std::uint8_t> bytes() const { return {static_cast<const std::uint8_t*>(base_), kSize}; }

 private:
  void* base_;
};

// A fresh empty folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorix::test
