// An owned file descriptor: closed on every way out, so an early return cannot leak it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "store/storage_location.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const noexcept { return fd_; }
  // Gives up ownership without closing: another owner (a directory stream, say) closes it.
  int release() noexcept { return std::exchange(fd_, -1); }
  bool valid() const noexcept { return fd_ >= 0; }

  // Closes now, so that the error a final close may carry (a delayed write failure) is reported, not lost.
  Result<void> close() {
    if (::close(std::exchange(fd_, -1)) != 0) return fail(os_error(errno));
    return {};
  }

 private:
  int fd_;
};

}  // namespace quorix::store
