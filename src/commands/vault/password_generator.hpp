// Random passwords for the entry editor's generator: letters always, digits and symbols unless switched off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorix::commands {

inline constexpr std::uint32_t kGeneratedLengthDefault = 20;
inline constexpr std::uint32_t kGeneratedLengthMin = 8;
inline constexpr std::uint32_t kGeneratedLengthMax = 128;

// The three parts of the character list, in the order they are joined. A draw picks a place in the joined
// list, so this order is part of what a password is.
inline constexpr std::string_view kGeneratorLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kGeneratorDigits = "0123456789";
inline constexpr std::string_view kGeneratorSymbols = "!@#$%^&*()-_=+[]{}|;:,.<>?";

struct GeneratorOptions {
  std::optional<std::uint32_t> length;  // absent: the default length; given: clamped to 8..128
  bool numbers = true;
  bool symbols = true;
};

// The length a request asks for, after the default and the bounds.
std::uint32_t generated_length(std::optional<std::uint32_t> requested);

// The character list for the given switches: letters, then digits, then symbols.
std::string generator_alphabet(bool numbers, bool symbols);

// Draws every character independently and uniformly from the list, from a cryptographically secure source.
std::string generate_password_text(const GeneratorOptions& options);

}  // namespace quorix::commands
