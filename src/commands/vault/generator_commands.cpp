#include "commands/vault/generator_commands.hpp"

#include "commands/vault/password_generator.hpp"

namespace quorix::commands {

Result<std::string> cmd_generate_password(CommandContext&, GeneratePasswordRequest request) {
  // Only an explicit false leaves a class out; absent and null both keep it.
  return generate_password_text(GeneratorOptions{
      .length = request.length,
      .numbers = request.numbers.value_or(true),
      .symbols = request.symbols.value_or(true),
  });
}

}  // namespace quorix::commands
