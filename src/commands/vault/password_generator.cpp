#include "commands/vault/password_generator.hpp"

#include <algorithm>

#include <sodium.h>

namespace quorix::commands {

std::uint32_t generated_length(std::optional<std::uint32_t> requested) {
  if (!requested) return kGeneratedLengthDefault;
  return std::clamp(*requested, kGeneratedLengthMin, kGeneratedLengthMax);
}

std::string generator_alphabet(bool numbers, bool symbols) {
  std::string list(kGeneratorLetters);
  if (numbers) list += kGeneratorDigits;
  if (symbols) list += kGeneratorSymbols;
  return list;
}

std::string generate_password_text(const GeneratorOptions& options) {
  const std::string list = generator_alphabet(options.numbers, options.symbols);
  const auto count = static_cast<std::uint32_t>(list.size());
  std::string password(generated_length(options.length), '\0');
  // randombytes_uniform rejects the raw draws that would favour the low places, so every place is equally likely.
  for (char& c : password) c = list[randombytes_uniform(count)];
  return password;
}

}  // namespace quorix::commands
