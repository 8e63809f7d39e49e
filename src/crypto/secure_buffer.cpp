#include "crypto/secure_buffer.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace quorix::crypto {

void wipe(std::span<std::uint8_t> bytes) noexcept {
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
}

void wipe(std::string& text) noexcept {
  // The whole capacity: earlier, longer contents may still sit beyond the current length.
  text.resize(text.capacity());
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

SecretBytes::SecretBytes(std::size_t size) {
  reserve(size);
  if (size > 0) std::memset(data_.get(), 0, size);
  size_ = size;
}

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) { assign(bytes); }

SecretBytes SecretBytes::from_text(std::string_view text) {
  return SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

SecretBytes SecretBytes::for_overwrite(std::size_t size) {
  SecretBytes out;
  out.reserve(size);
  out.size_ = size;
  return out;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_) {
  other.size_ = 0;
  other.capacity_ = 0;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

SecretBytes::~SecretBytes() { release(); }

void SecretBytes::wipe() noexcept {
  if (data_ == nullptr) return;
  // The used bytes first, then the rest of the capacity: every byte once, and the secret itself soonest.
  const std::size_t used = size_;
  sodium_memzero(data_.get(), used);
  size_ = 0;
  sodium_memzero(data_.get() + used, capacity_ - used);
}

void SecretBytes::release() noexcept {
  wipe();
  data_.reset();
  capacity_ = 0;
}

void SecretBytes::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // Grow by copying into a fresh allocation and wiping the old one, never by realloc (which could leave the
  // old bytes behind in freed memory).
  auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  const std::size_t kept = size_;
  release();
  data_ = std::move(grown);
  size_ = kept;
  capacity_ = capacity;
}

void SecretBytes::assign(std::span<const std::uint8_t> bytes) {
  wipe();
  reserve(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
}

void SecretBytes::append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (size_ + bytes.size() > capacity_) reserve(std::max(size_ + bytes.size(), capacity_ * 2));
  std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

bool SecretBytes::equals(std::span<const std::uint8_t> other) const noexcept {
  if (other.size() != size_) return false;
  if (size_ == 0) return true;
  return sodium_memcmp(data_.get(), other.data(), size_) == 0;
}

}  // namespace quorix::crypto
