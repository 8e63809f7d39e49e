/*
 * Splits an absolute URL into scheme, host, path and query, and decodes percent-encoded text and
 * form queries. parse_web_url walks the cleaned input byte by byte through a state machine, with
 * one shared buffer carrying the part being read; a state that meets a character belonging to the
 * next one steps the index back so that it is read again. Hosts go through parse_host, which picks
 * IPv6, IPv4, domain or opaque handling and returns a normal form. Credentials, port and fragment
 * are consumed but not returned. The first failure ends the parse with a fixed message.
 */
#include "text/web_url.hpp"

#include <idn2.h>

#include <array>
#include <cstdint>
#include <limits>

#include "text/utf8_text.hpp"

namespace quorix {
namespace {

using Failure = std::unexpected<std::string_view>;

// Errors are views of these constants, which live as long as the program, so a caller may keep one
// after the input is gone.
constexpr std::string_view kEmptyHost = "empty host";
constexpr std::string_view kBadIdn = "invalid international domain name";
constexpr std::string_view kBadPort = "invalid port number";
constexpr std::string_view kBadIpv4 = "invalid IPv4 address";
constexpr std::string_view kBadIpv6 = "invalid IPv6 address";
constexpr std::string_view kBadDomainChar = "invalid domain character";
constexpr std::string_view kNoBase = "relative URL without a base";
constexpr std::string_view kTooLong = "URLs more than 4 GB are not supported";

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

// Percent-encode sets, each a predicate on one byte (bytes of a UTF-8 sequence are all >= 0x80).
bool in_c0_control_set(unsigned char c) { return c < 0x20 || c > 0x7E; }
bool in_query_set(unsigned char c) {
  return in_c0_control_set(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}
bool in_special_query_set(unsigned char c) { return in_query_set(c) || c == '\''; }
bool in_path_set(unsigned char c) {
  return in_query_set(c) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
}

// '%' is in none of the sets above, so an escape already in the input passes through unchanged and
// is not encoded twice.
template <class InSet>
void append_encoded(std::string& out, unsigned char c, InSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (in_set(c)) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  } else {
    out += static_cast<char>(c);
  }
}

bool is_forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<': case '>':
    case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}
// Domains are tested after percent-decoding, so a '%' still present did not start a valid escape
// or was itself escaped; either way the host is refused.
bool is_forbidden_domain_char(unsigned char c) {
  return is_forbidden_host_char(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// ---- IPv6 ----

std::expected<std::array<std::uint16_t, 8>, std::string_view> parse_ipv6(std::string_view in) {
  // `piece` is the index of the next 16-bit group to fill, and `compress` the index just after the
  // "::" slot. `at` gives -1 past the end, which no byte can equal because bytes are read as
  // unsigned.
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> int { return i < in.size() ? static_cast<unsigned char>(in[i]) : -1; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return Failure(kBadIpv6);
    p += 2;
    ++piece;
    compress = piece;
  }
  while (at(p) != -1) {
    // All eight groups are filled but input remains. This check also keeps the writes to `address`
    // below within bounds.
    if (piece == 8) return Failure(kBadIpv6);
    if (at(p) == ':') {
      // A second "::" would leave it open how many zero groups each one stands for.
      if (compress) return Failure(kBadIpv6);
      ++p;
      ++piece;
      compress = piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && at(p) != -1 && hex_value(in[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(in[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return Failure(kBadIpv6);
      // The digits were read as hex but belong to a dotted IPv4 tail, so they are read again as
      // decimal. The tail fills two groups, hence the limit of 6 on `piece`.
      p -= length;
      if (piece > 6) return Failure(kBadIpv6);
      int numbers_seen = 0;
      while (at(p) != -1) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4)
            ++p;
          else
            return Failure(kBadIpv6);
        }
        if (at(p) == -1 || !is_digit(in[p])) return Failure(kBadIpv6);
        while (at(p) != -1 && is_digit(in[p])) {
          const unsigned number = static_cast<unsigned>(in[p] - '0');
          if (!ipv4_piece)
            ipv4_piece = number;
          else if (*ipv4_piece == 0)
            return Failure(kBadIpv6);
          else
            ipv4_piece = *ipv4_piece * 10 + number;
          if (*ipv4_piece > 255) return Failure(kBadIpv6);
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return Failure(kBadIpv6);
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon must be followed by another group or a second colon, so "1:" fails while
      // "1::" goes on to the compress branch.
      if (at(p) == -1) return Failure(kBadIpv6);
    } else if (at(p) != -1) {
      return Failure(kBadIpv6);
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  // Groups read after "::" were stored right behind it and now move to the end, last one first.
  // For "::1", compress is 1 and piece is 2, so one swap exchanges address[1] with address[7] and
  // leaves zeros between.
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return Failure(kBadIpv6);
  }
  return address;
}

std::string serialise_ipv6(const std::array<std::uint16_t, 8>& a) {
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t best_start = 8, best_len = 0;
  for (std::size_t i = 0; i < 8;) {
    if (a[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && a[j] == 0) ++j;
    // Strictly greater, so the first of two equally long runs wins. best_start stays 8, an index
    // the output loop never reaches, when no run has two zeros.
    if (j - i > best_len && j - i >= 2) {
      best_start = i;
      best_len = j - i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && a[i] == 0) continue;
    ignore0 = false;
    if (i == best_start) {
      // The group before has already written its own ':', so one more completes the "::"; at index
      // 0 there is none and both are needed.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string piece;
    // Writes hex digits from the lowest up, without leading zeros. The test comes after the insert
    // so that a zero group still gives "0".
    for (unsigned v = a[i];; v >>= 4) {
      piece.insert(piece.begin(), kHex[v & 15]);
      if (v < 16) break;
    }
    out += piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// ---- IPv4 ----

// One dotted part: decimal, 0x-hex or 0-octal. nullopt when it is not a number at all.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view in) {
  if (in.empty()) return std::nullopt;
  unsigned radix = 10;
  if (in.size() >= 2 && in[0] == '0' && (in[1] == 'x' || in[1] == 'X')) {
    in.remove_prefix(2);
    radix = 16;
  } else if (in.size() >= 2 && in[0] == '0') {
    in.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : in) {
    const int d = hex_value(c);
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    // Anything this large is out of range anyway; saturate instead of wrapping.
    value = value > (1ull << 40) ? value : value * radix + static_cast<unsigned>(d);
  }
  return value;
}

// The result has at least one part, even for empty text, so callers may use back(). A trailing dot
// gives an empty last part: "a.b." splits into "a", "b" and "".
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // All digits count even where they form no valid number: "09" is bad octal, yet the host must go
  // on to parse_ipv4 and fail there instead of passing as a domain name.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value() ||
         (last.size() == 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'));
}

// Parses a host that ends in a number as an IPv4 address and writes it dotted.
std::expected<std::string, std::string_view> parse_ipv4(std::string_view in) {
  // One trailing dot is allowed, as in ends_in_a_number. Fewer than four parts are accepted too,
  // the last one then filling all the bytes that remain.
  auto parts = split_dots(in);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return Failure(kBadIpv4);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    // A bare "0x" counts as zero here; parse_ipv4_number would see no digits after the prefix and
    // also give 0.
    if (part.size() == 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
      numbers.push_back(0);
      continue;
    }
    auto n = parse_ipv4_number(part);
    if (!n) return Failure(kBadIpv4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return Failure(kBadIpv4);
  // With k parts the last may take 5 - k bytes: in "1.258" it must be below 2^24, and 1 * 2^24 +
  // 258 is written as 1.0.1.2.
  if (numbers.back() >= (1ull << (8 * (5 - numbers.size())))) return Failure(kBadIpv4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out += '.';
  }
  return out;
}

// ---- hosts ----

std::expected<std::string, std::string_view> parse_opaque_host(std::string_view in) {
  for (unsigned char c : in)
    if (is_forbidden_host_char(c)) return Failure(kBadDomainChar);
  std::string out;
  for (unsigned char c : in) append_encoded(out, c, in_c0_control_set);
  return out;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Plain ASCII names only need lower case, so the library is skipped. A label starting with "xn--"
// in any case already claims to be encoded, and goes through libidn2 like non-ASCII names do.
std::expected<std::string, std::string_view> domain_to_ascii(const std::string& domain) {
  bool fast = is_ascii(domain);
  if (fast) {
    for (auto label : split_dots(domain))
      if (label.size() >= 4 && to_lower(label[0]) == 'x' && to_lower(label[1]) == 'n' && label[2] == '-' &&
          label[3] == '-')
        fast = false;
  }
  if (fast) {
    std::string out = domain;
    for (char& c : out) c = to_lower(c);
    return out;
  }
  char* converted = nullptr;
  const int rc = idn2_to_ascii_8z(domain.c_str(), &converted, IDN2_NONTRANSITIONAL);
  if (rc != IDN2_OK || converted == nullptr) {
    // libidn2 allocates the result, so it is released on this path as well as after the copy
    // below.
    idn2_free(converted);
    return Failure(kBadIdn);
  }
  std::string out(converted);
  idn2_free(converted);
  if (out.empty()) return Failure(kBadIdn);
  return out;
}

// Brackets mean IPv6 for any scheme. Otherwise only special schemes get domain and IPv4 treatment;
// other hosts keep their case and their percent escapes.
std::expected<std::string, std::string_view> parse_host(std::string_view in, bool special) {
  if (!in.empty() && in.front() == '[') {
    if (in.back() != ']' || in.size() < 2) return Failure(kBadIpv6);
    auto address = parse_ipv6(in.substr(1, in.size() - 2));
    if (!address) return Failure(address.error());
    return serialise_ipv6(*address);
  }
  if (!special) return parse_opaque_host(in);
  auto ascii = domain_to_ascii(utf8_lossy(percent_decode(in)));
  if (!ascii) return Failure(ascii.error());
  // This must follow decoding, or an escaped delimiter would slip into the name: "a%2Fb" becomes
  // "a/b" and is refused here.
  for (unsigned char c : *ascii)
    if (is_forbidden_domain_char(c)) return Failure(kBadDomainChar);
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return *ascii;
}

// ---- paths ----

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
// Escaped dots count as dots, in either case. Path segments reach this test with their escapes
// intact, since encoding for the path leaves '%' alone.
bool is_double_dot(std::string_view s) {
  if (s.size() == 2) return s == "..";
  auto lower = [](std::string_view v) {
    std::string r(v);
    for (char& c : r) c = to_lower(c);
    return r;
  };
  const std::string l = lower(s);
  return l == ".%2e" || l == "%2e." || l == "%2e%2e";
}
// With `normalised_only` just "C:" matches; without it the older spelling "C|" does too, which the
// Path state rewrites to "C:".
bool is_windows_drive_letter(std::string_view s, bool normalised_only) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || (!normalised_only && s[1] == '|'));
}

enum class State {
  SchemeStart, Scheme, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, PathOrAuthority, Authority, Host,
  Port, File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

}  // namespace

std::expected<WebUrl, std::string_view> parse_web_url(std::string_view raw) {
  if (raw.size() > std::numeric_limits<std::uint32_t>::max()) return Failure(kTooLong);
  // Leading and trailing C0 controls and blanks go, and so does every tab or line break inside.
  std::size_t first = 0, last = raw.size();
  while (first < last && static_cast<unsigned char>(raw[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(raw[last - 1]) <= 0x20) --last;
  std::string input;
  input.reserve(last - first);
  for (char c : raw.substr(first, last - first))
    if (c != '\t' && c != '\n' && c != '\r') input += c;

  WebUrl url;
  std::vector<std::string> path;
  bool special = false;
  bool has_opaque_path = false;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false;
  State state = State::SchemeStart;
  const std::size_t n = input.size();
  constexpr int kEof = -1;

  auto shorten_path = [&] {
    if (url.scheme == "file" && path.size() == 1 && is_windows_drive_letter(path[0], true)) return;
    if (!path.empty()) path.pop_back();
  };

  // `p` may step back one place before the start; unsigned wrap-around brings it back on the next turn.
  for (std::size_t p = 0; p <= n; ++p) {
    // The loop runs once more at p == n with kEof, which lets each state finish its part. A state
    // that hands kEof on steps back, so the next state sees it as well.
    const int c = p < n ? static_cast<unsigned char>(input[p]) : kEof;
    const std::string_view rest = p + 1 < n ? std::string_view(input).substr(p + 1) : std::string_view();
    switch (state) {
      case State::SchemeStart:
        if (c != kEof && is_alpha(static_cast<char>(c))) {
          buffer += to_lower(static_cast<char>(c));
          state = State::Scheme;
        } else {
          // Without a scheme there would have to be a base URL to resolve against, and none is
          // taken: "/a" fails here, and "example.com/x" fails at its '/' in the next state.
          return Failure(kNoBase);
        }
        break;
      case State::Scheme:
        if (c != kEof && (is_alpha(static_cast<char>(c)) || is_digit(static_cast<char>(c)) || c == '+' ||
                          c == '-' || c == '.')) {
          buffer += to_lower(static_cast<char>(c));
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          special = is_special_scheme(url.scheme);
          if (url.scheme == "file") {
            state = State::File;
          } else if (special) {
            state = State::SpecialAuthoritySlashes;
          } else if (!rest.empty() && rest.front() == '/') {
            state = State::PathOrAuthority;
            // Skips the '/' just seen in `rest`, so that PathOrAuthority looks at the character
            // after it: a second '/' starts an authority, anything else a path.
            ++p;
          } else {
            // Text such as "mailto:a" has no segments: its path is kept as one string and gets no
            // leading '/'.
            has_opaque_path = true;
            state = State::OpaquePath;
          }
        } else {
          return Failure(kNoBase);
        }
        break;
      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && !rest.empty() && rest.front() == '/')
          ++p;
        else
          --p;
        break;
      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;
      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;
      case State::Authority:
        if (c == '@') {
          // Credentials are read past but not kept: a link has no use for them.
          at_sign_seen = true;
          // Clearing at each '@' makes the last one decide: in "a@b@host" only "host" is left in
          // the buffer.
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return Failure(kEmptyHost);
          p -= buffer.size() + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;
      case State::Host:
        // Colons inside brackets belong to an IPv6 address and do not start a port.
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return Failure(kEmptyHost);
          auto host = parse_host(buffer, special);
          if (!host) return Failure(host.error());
          url.host = std::move(*host);
          buffer.clear();
          state = State::Port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --p;
          if (special && buffer.empty()) return Failure(kEmptyHost);
          auto host = parse_host(buffer, special);
          if (!host) return Failure(host.error());
          url.host = std::move(*host);
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;
      case State::Port:
        if (c != kEof && is_digit(static_cast<char>(c))) {
          buffer += static_cast<char>(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {  // checked for range only: a link's port is not used
            std::uint64_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<unsigned>(d - '0');
              if (port > 65535) return Failure(kBadPort);
            }
            buffer.clear();
          }
          state = State::PathStart;
          --p;
        } else {
          return Failure(kBadPort);
        }
        break;
      case State::File:
        // A file URL has a host even when none is written; it is empty, which also keeps the "/."
        // prefix below from being applied.
        url.host = "";
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else {
          state = State::Path;
          --p;
        }
        break;
      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          state = State::Path;
          --p;
        }
        break;
      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer, false)) {
            state = State::Path;  // the buffer becomes the first path segment
          } else if (buffer.empty()) {
            url.host = "";
            state = State::PathStart;
          } else {
            auto host = parse_host(buffer, true);
            if (!host) return Failure(host.error());
            // "localhost" and no host mean the same for a file URL, so both come out empty.
            url.host = *host == "localhost" ? std::string() : std::move(*host);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;
      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          url.query = "";
          state = State::Query;
        } else if (c == '#') {
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;
      case State::Path:
        if (c == kEof || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
          const bool slash = c == '/' || (special && c == '\\');
          if (is_double_dot(buffer)) {
            shorten_path();
            // A dot segment at the end leaves an empty segment behind, so the path keeps its
            // closing slash: "/a/b/.." gives "/a/" and "/a/." gives "/a/" too.
            if (!slash) path.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            path.emplace_back();
          } else if (!is_single_dot(buffer)) {
            // Only the first segment of a file path can be a drive, hence the test for an empty
            // `path`.
            if (url.scheme == "file" && path.empty() && is_windows_drive_letter(buffer, false)) buffer[1] = ':';
            path.push_back(buffer);
          }
          buffer.clear();
          if (c == '?') {
            url.query = "";
            state = State::Query;
          } else if (c == '#') {
            state = State::Fragment;
          }
        } else {
          append_encoded(buffer, static_cast<unsigned char>(c), in_path_set);
        }
        break;
      case State::OpaquePath:
        if (c == '?') {
          url.query = "";
          state = State::Query;
        } else if (c == '#') {
          state = State::Fragment;
        } else if (c != kEof) {
          append_encoded(url.path, static_cast<unsigned char>(c), in_c0_control_set);
        }
        break;
      case State::Query:
        if (c == '#' || c == kEof) {
          // `buffer` holds raw bytes until the query ends. Special schemes also encode the single
          // quote; '+' and '&' stay, so parse_form_pairs can still split the result.
          for (char b : buffer)
            append_encoded(*url.query, static_cast<unsigned char>(b), special ? in_special_query_set : in_query_set);
          buffer.clear();
          if (c == '#') state = State::Fragment;
        } else {
          buffer += static_cast<char>(c);
        }
        break;
      case State::Fragment:
        break;  // the fragment is not used
    }
  }

  if (!has_opaque_path) {
    // With no host, a path starting with an empty segment is written "/." first so it cannot read as a host.
    if (!url.host && path.size() > 1 && path[0].empty()) url.path = "/.";
    for (const auto& segment : path) {
      url.path += '/';
      url.path += segment;
    }
  }
  return url;
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". A '%' without two hex digits after
// it is copied as it stands. The result may be any bytes, including NUL and ill-formed UTF-8.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The strict counterpart of the lossy decoding used for form pairs: ill-formed UTF-8 gives nullopt
// instead of replacement characters.
std::optional<std::string> percent_decode_utf8(std::string_view text) {
  std::string decoded = percent_decode(text);
  if (!is_valid_utf8(decoded)) return std::nullopt;
  return decoded;
}

std::vector<std::pair<std::string, std::string>> parse_form_pairs(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  auto decode = [](std::string_view part) {
    // Plus signs turn into blanks before the escapes are decoded; the other way round, an escaped
    // plus ("%2B") would be lost as a blank.
    std::string plus_as_blank(part);
    for (char& c : plus_as_blank)
      if (c == '+') c = ' ';
    return utf8_lossy(percent_decode(plus_as_blank));
  };
  for (std::size_t start = 0; start <= query.size();) {
    std::size_t amp = query.find('&', start);
    if (amp == std::string_view::npos) amp = query.size();
    const std::string_view piece = query.substr(start, amp - start);
    // Empty pieces, as from "&&", are skipped. The split is at the first '=', so "a=b=c" gives "a"
    // and "b=c", and "a" alone gets an empty value. Order and repeated names are kept.
    if (!piece.empty()) {
      const std::size_t eq = piece.find('=');
      const std::string_view name = piece.substr(0, eq);
      const std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
      pairs.emplace_back(decode(name), decode(value));
    }
    start = amp + 1;
  }
  return pairs;
}

}  // namespace quorix
