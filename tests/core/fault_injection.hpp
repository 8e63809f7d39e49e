// Fault injection from the outside (DESIGN.md, "fault injection"): a read-only bind mount of a folder, or a small
// tmpfs, so that writes fail as they do on a read-only or full disk, with no flag inside the product. Mounting
// needs administrator rights (tests run as root in CI); a test that mounts starts with
// QUORIX_SKIP_WITHOUT_MOUNTS(), which skips it with a message where mounting is not possible.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace quorix::test {

// Whether this process may mount (administrator rights, and a mount system call that is allowed): tried once,
// with a tmpfs on a scratch folder.
inline bool can_mount() {
  static const bool allowed = [] {
    if (::geteuid() != 0) return false;
    std::string probe = (std::filesystem::temp_directory_path() / "quorix-mount-probe-XXXXXX").string();
    if (::mkdtemp(probe.data()) == nullptr) return false;
    const bool mounted = ::mount("tmpfs", probe.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    if (mounted) ::umount2(probe.c_str(), MNT_DETACH);
    ::rmdir(probe.c_str());
    return mounted;
  }();
  return allowed;
}

#define QUORIX_SKIP_WITHOUT_MOUNTS()                                                                            \
  if (!::quorix::test::can_mount())                                                                             \
  GTEST_SKIP() << "skipped: fault injection needs root to mount a read-only bind mount or a small tmpfs"

// A mount that lasts as long as the object; it is detached again on every way out of the test.
class ScopedMount {
 public:
  // `folder` bound onto itself, read-only: every write below it fails with "Read-only file system". With
  // `read_only` false, a writable window inside a read-only folder.
  static ScopedMount bind(const std::filesystem::path& folder, bool read_only) {
    ScopedMount m;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return m.failed("bind", folder);
    m.target_ = folder;
    if (read_only && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return m.failed("remount read-only", folder);
    }
    return m;
  }
  // A tmpfs of `bytes` at `folder` (which must exist): writes past its size fail with "No space left on device".
  static ScopedMount tmpfs(const std::filesystem::path& folder, std::size_t bytes) {
    ScopedMount m;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      return m.failed("tmpfs", folder);
    }
    m.target_ = folder;
    return m;
  }

  ScopedMount(ScopedMount&& other) noexcept : target_(std::move(other.target_)) { other.target_.clear(); }
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;
  ScopedMount& operator=(ScopedMount&&) = delete;
  ~ScopedMount() { release(); }

  bool ok() const { return !target_.empty(); }
  void release() {
    if (!target_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
    target_.clear();
  }

 private:
  ScopedMount() = default;
  ScopedMount failed(const char* what, const std::filesystem::path& folder) {
    ADD_FAILURE() << "mount (" << what << ") of " << folder << " failed: " << std::strerror(errno);
    release();
    return std::move(*this);
  }
  std::filesystem::path target_;
};

}  // namespace quorix::test
