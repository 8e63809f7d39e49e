// Feeds arbitrary text to the link reader. It must never crash or hang; an accepted link has a secret long enough
// to give codes, and its Base32 form decodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/authenticator/otpauth_link.hpp"
#include "text/base32.hpp"
#include "text/web_url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  using namespace quorix::commands;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)parse_web_url(text);
  (void)parse_form_pairs(text);
  auto link = read_otpauth_link(text);
  if (link) {
    if (link->secret.size() < 16) std::abort();
    if (base32_decode_strict(base32_encode(link->secret)) != link->secret) std::abort();
  }
  return 0;
}
