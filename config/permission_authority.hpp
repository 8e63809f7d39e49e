// Checks the page's calls of host-module operations against the grant, and narrows the admitted ones by their
// scopes (URLs the opener may open, targets the shell may open).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/permission_catalogues.hpp"
#include "config/permission_grant.hpp"

namespace quorix::config {

// Who is calling: the window and webview labels and whether the page comes from the embedded files.
struct CallSite {
  std::string_view window_label;
  std::string_view webview_label;
  bool local = false;
  std::string_view url;  // the page's address, for remote pages
};

class PermissionAuthority {
 public:
  PermissionAuthority(CatalogueMap catalogues, PermissionGrant grant);

  // True for the calls the grant governs: every host-module operation. The program's own commands are not
  // held to the grant.
  bool binds(std::string_view name) const;

  // The entries that admit `name` for this caller, in their order; nothing when no entry does.
  std::optional<std::vector<const AllowedOperation*>> lookup(std::string_view name, const CallSite& site) const;

  // The scopes that the admitting entries name.
  std::vector<const OperationScope*> scopes_of(const std::vector<const AllowedOperation*>& entries) const;

  const CatalogueMap& catalogues() const { return catalogues_; }
  const PermissionGrant& grant() const { return grant_; }

 private:
  CatalogueMap catalogues_;
  PermissionGrant grant_;
};

// "Command {name} not allowed by ACL"
std::string not_allowed_by_acl(std::string_view name);

// The URL as the URL opener reads it: a scheme in any letter case is the same scheme ("HTTPS:" is "https:"), so
// it is lower-cased; the rest stays as written. Text without a scheme is answered unchanged.
std::string with_lower_case_scheme(std::string_view url);

// The URL opener's scope check: a URL holding a control character (below 0x20, or 0x7f) is refused whatever the
// scopes say; otherwise a URL matching a deny value is refused; otherwise it needs an allow value whose
// pattern matches and that admits the requested program (a value naming none admits only no program). Patterns
// are matched against the URL with its scheme lower-cased.
// Refusal text: "Not allowed to open url {url}" plus " with {program}" when one was named; a control character
// in the URL is written there as \u00XX.
std::expected<void, std::string> check_open_url(std::string_view url, std::optional<std::string_view> program,
                                                const std::vector<const OperationScope*>& scopes);

// The shell module's default rule for its open operation: a mail link, a telephone link or an HTTP(S) address,
// the prefix in lower case, then a word character and at least one more character.
bool shell_open_allows(std::string_view target);

}  // namespace quorix::config
