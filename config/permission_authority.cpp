#include "config/permission_authority.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "config/host_modules.hpp"

namespace quorix::config {
namespace {

bool any_matches(const std::vector<WildcardPattern>& patterns, std::string_view text) {
  for (const auto& p : patterns) {
    if (p.matches(text)) return true;
  }
  return false;
}

bool context_fits(const AllowedOperation& entry, const CallSite& site) {
  if (std::holds_alternative<LocalContext>(entry.context)) return site.local;
  return !site.local && std::get<RemoteContext>(entry.context).url.matches(site.url);
}

bool url_matches(const ScopeValue& value, std::string_view url) {
  const std::string* pattern = value.field("url");
  if (!pattern) return false;
  auto compiled = WildcardPattern::compile(*pattern);
  return compiled && compiled->matches(url);
}

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// C0 controls and DEL: the line ends and tabs a handler may split an address at, and the NUL that ends the text
// the system's launcher is handed.
bool is_control_character(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// The URL as a refusal names it: each control character written as \u00XX, so that the text reaches the page
// whole (the page's error text ends at a NUL) and on one line.
std::string shown_url(std::string_view url) {
  std::string out;
  for (char c : url) {
    if (!is_control_character(c)) {
      out += c;
      continue;
    }
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
    out += escape;
  }
  return out;
}

bool is_word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// `.` in the shell's pattern stops at line terminators: LF, CR, U+2028 and U+2029.
bool starts_with_line_terminator(std::string_view s) {
  if (s.empty()) return true;
  if (s[0] == '\n' || s[0] == '\r') return true;
  return s.starts_with("\xE2\x80\xA8") || s.starts_with("\xE2\x80\xA9");
}

}  // namespace

PermissionAuthority::PermissionAuthority(CatalogueMap catalogues, PermissionGrant grant)
    : catalogues_(std::move(catalogues)), grant_(std::move(grant)) {}

bool PermissionAuthority::binds(std::string_view name) const {
  return name.starts_with(kOperationPrefix) || grant_.app_commands_bound;
}

std::optional<std::vector<const AllowedOperation*>> PermissionAuthority::lookup(std::string_view name,
                                                                               const CallSite& site) const {
  const std::string key(name);
  if (grant_.denied.contains(key)) return std::nullopt;
  auto it = grant_.allowed.find(key);
  if (it == grant_.allowed.end()) return std::nullopt;
  std::vector<const AllowedOperation*> admitting;
  for (const auto& entry : it->second) {
    if (!context_fits(entry, site)) continue;
    if (any_matches(entry.webviews, site.webview_label) || any_matches(entry.windows, site.window_label)) {
      admitting.push_back(&entry);
    }
  }
  if (admitting.empty()) return std::nullopt;
  return admitting;
}

std::vector<const OperationScope*> PermissionAuthority::scopes_of(
    const std::vector<const AllowedOperation*>& entries) const {
  std::vector<const OperationScope*> out;
  for (const auto* entry : entries) {
    if (!entry->scope_id) continue;
    if (auto s = grant_.scopes.find(*entry->scope_id); s != grant_.scopes.end()) out.push_back(&s->second);
  }
  return out;
}

std::string not_allowed_by_acl(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

std::string with_lower_case_scheme(std::string_view url) {
  std::string out(url);
  // scheme = letter *( letter / digit / "+" / "-" / "." ), ended by ":"
  if (out.empty() || !is_ascii_letter(static_cast<unsigned char>(out[0]))) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c == ':') {
      for (std::size_t j = 0; j < i; ++j) {
        if (out[j] >= 'A' && out[j] <= 'Z') out[j] = static_cast<char>(out[j] - 'A' + 'a');
      }
      return out;
    }
    if (!(is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return out;
  }
  return out;
}

std::expected<void, std::string> check_open_url(std::string_view written, std::optional<std::string_view> program,
                                                const std::vector<const OperationScope*>& scopes) {
  const std::string url = with_lower_case_scheme(written);
  auto refusal = [&] {
    std::string text = "Not allowed to open url " + shown_url(written);
    if (program) text += " with " + std::string(*program);
    return std::unexpected(text);
  };
  // The scope's patterns would admit "https://x" followed by a line end and another address, or by a NUL that
  // cuts what is opened short of what was checked; no such text is an address to open.
  if (std::ranges::any_of(written, is_control_character)) return refusal();
  for (const auto* scope : scopes) {
    for (const auto& value : scope->deny) {
      if (url_matches(value, url)) return refusal();
    }
  }
  for (const auto* scope : scopes) {
    for (const auto& value : scope->allow) {
      if (!url_matches(value, url)) continue;
      const std::string* with = value.field("app");
      if (program ? (with && *with == *program) : with == nullptr) return {};
    }
  }
  return refusal();
}

bool shell_open_allows(std::string_view target) {
  constexpr std::array<std::string_view, 4> prefixes = {"mailto:", "tel:", "http://", "https://"};
  for (auto prefix : prefixes) {
    if (!target.starts_with(prefix)) continue;
    std::string_view rest = target.substr(prefix.size());
    if (!rest.empty() && is_word_char(static_cast<unsigned char>(rest[0])) &&
        !starts_with_line_terminator(rest.substr(1))) {
      return true;
    }
  }
  return false;
}

}  // namespace quorix::config
