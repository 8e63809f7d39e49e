// Owned buffers for secrets: passwords, keys and decrypted plaintext. Each one overwrites its bytes with zeros
// (through sodium_memzero, which the compiler cannot drop) before its memory is given back, so no copy of a
// secret outlives its owner.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quorix::crypto {

// Overwrites the bytes with zeros in a way the optimiser keeps.
void wipe(std::span<std::uint8_t> bytes) noexcept;
// Overwrites a string's whole capacity with zeros and leaves it empty (for JSON text and transient copies).
void wipe(std::string& text) noexcept;

// A growable byte buffer with a length and a capacity of its own. Every way its contents can be lost (clear,
// reassignment, growth, move-from, destruction) zeroes first the used bytes and then the whole allocation.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size);  // `size` zero bytes
  explicit SecretBytes(std::span<const std::uint8_t> bytes);
  static SecretBytes from_text(std::string_view text);
  // `size` bytes left as they are, for a caller that overwrites them all at once (a decryption).
  static SecretBytes for_overwrite(std::size_t size);

  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  ~SecretBytes();

  // Zeroes the used bytes, sets the length to 0, then zeroes the whole capacity; the allocation is kept.
  void wipe() noexcept;
  // Replaces the contents, wiping the old ones first; reuses the allocation when it is large enough. `bytes` must
  // not point into this buffer.
  void assign(std::span<const std::uint8_t> bytes);
  void append(std::span<const std::uint8_t> bytes);
  void reserve(std::size_t capacity);

  std::uint8_t* data() noexcept { return data_.get(); }
  const std::uint8_t* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  std::span<std::uint8_t> span() noexcept { return {data_.get(), size_}; }
  std::span<const std::uint8_t> span() const noexcept { return {data_.get(), size_}; }
  // The whole allocation, used bytes and spare capacity alike; lets tests see that a wipe reached every byte.
  std::span<const std::uint8_t> allocation() const noexcept { return {data_.get(), capacity_}; }

  // Byte-for-byte comparison in constant time for equal lengths (it compares passwords).
  bool equals(std::span<const std::uint8_t> other) const noexcept;
  friend bool operator==(const SecretBytes& a, const SecretBytes& b) noexcept { return a.equals(b.span()); }

 private:
  void release() noexcept;

  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A fixed-size secret (a key) kept inline and zeroed on destruction and on move-from.
template <std::size_t N>
class SecretArray {
 public:
  static constexpr std::size_t kSize = N;

  SecretArray() noexcept { bytes_.fill(0); }
  explicit SecretArray(std::span<const std::uint8_t, N> bytes) noexcept {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  }
  SecretArray(const SecretArray&) = delete;
  SecretArray& operator=(const SecretArray&) = delete;
  SecretArray(SecretArray&& other) noexcept : bytes_(other.bytes_) { other.wipe(); }
  SecretArray& operator=(SecretArray&& other) noexcept {
    if (this != &other) {
      bytes_ = other.bytes_;
      other.wipe();
    }
    return *this;
  }
  ~SecretArray() { wipe(); }

  void wipe() noexcept { crypto::wipe(std::span<std::uint8_t>(bytes_)); }

  std::uint8_t* data() noexcept { return bytes_.data(); }
  const std::uint8_t* data() const noexcept { return bytes_.data(); }
  static constexpr std::size_t size() noexcept { return N; }
  std::span<std::uint8_t, N> span() noexcept { return std::span<std::uint8_t, N>(bytes_); }
  std::span<const std::uint8_t, N> span() const noexcept { return std::span<const std::uint8_t, N>(bytes_); }
  operator std::span<const std::uint8_t, N>() const noexcept { return span(); }

  friend bool operator==(const SecretArray& a, const SecretArray& b) noexcept { return a.bytes_ == b.bytes_; }

 private:
  std::array<std::uint8_t, N> bytes_;
};

inline constexpr std::size_t kKeySize = 32;
using SecretKey = SecretArray<kKeySize>;

}  // namespace quorix::crypto
