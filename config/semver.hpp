// Semantic versions (major.minor.patch with optional pre-release and build parts), parsed strictly.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::config {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  // "major.minor.patch", without the pre-release and build parts.
  std::string core_text() const;

  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Parses `text` by the Semantic Versioning 2.0.0 grammar; the error says what is wrong.
std::expected<SemVer, std::string> parse_semver(std::string_view text);

}  // namespace quorix::config
