// The page's grant and the checks made with it: which operations, for which callers, within which scopes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/permission_authority.hpp"
#include "config/permission_grant.hpp"

namespace quorix::config {
namespace {

// The grant is built before the catalogues are moved into the authority, as it is made from them.
// The check is an EXPECT because ASSERT returns without a value, which a function with a result
// does not allow.
PermissionAuthority make_authority() {
  CatalogueMap catalogues = build_permission_catalogues();
  auto grant = build_page_grant(catalogues, "main");
  EXPECT_TRUE(grant);
  return PermissionAuthority(std::move(catalogues), std::move(*grant));
}

// The caller the grant is made for. The lookup cases depart from it by another label or by a page
// that is not local.
const CallSite kMainPage{"main", "main", true, "quorix://app/index.html"};

TEST(PermissionGrant, Admits99OperationsWith100Entries) {
  auto grant = build_page_grant(build_permission_catalogues(), "main");
  ASSERT_TRUE(grant);
  std::map<std::string, int> per_module;
  std::size_t entries = 0;
  for (const auto& [key, list] : grant->allowed) {
    ASSERT_TRUE(key.starts_with("host:")) << key;
    // Cuts the module out of the key: "host:" takes 5 characters, and in "host:shell|open" the bar
    // is at 10, so 10 - 5 = 5 characters from position 5 give "shell".
    per_module[key.substr(5, key.find('|') - 5)]++;
    entries += list.size();
    for (const auto& e : list) {
      EXPECT_TRUE(std::holds_alternative<LocalContext>(e.context));
      ASSERT_EQ(e.windows.size(), 1u);
      EXPECT_EQ(e.windows[0].text(), "main");
      EXPECT_TRUE(e.webviews.empty());
      // Only open_url is tied to a scope; an entry of another operation that gained one would fail
      // here.
      EXPECT_EQ(e.scope_id.has_value(), key == "host:opener|open_url") << key;
    }
  }
  EXPECT_EQ(grant->allowed.size(), 99u);
  EXPECT_EQ(entries, 100u);
  // The counts add up to the 99 operations. Webview has 5 here against 4 members in its default
  // group, and the clipboard 2 against none, so those groups alone do not account for the grant.
  EXPECT_EQ(per_module, (std::map<std::string, int>{{"app", 7}, {"clipboard", 2}, {"dialog", 5}, {"event", 4},
                                                   {"image", 5}, {"log", 1}, {"menu", 22}, {"opener", 1},
                                                   {"path", 8}, {"resources", 1}, {"shell", 1}, {"tray", 11},
                                                   {"webview", 5}, {"window", 26}}));
  // This second entry for one operation is why there are 100 entries for 99 operations.
  EXPECT_EQ(grant->allowed.at("host:shell|open").size(), 2u);
  EXPECT_TRUE(grant->allowed.contains("host:clipboard|write_text"));
  EXPECT_TRUE(grant->allowed.contains("host:clipboard|clear"));
  EXPECT_FALSE(grant->allowed.contains("host:clipboard|read_text"));
  // Similar names are separate operations: admitting the internal toggle does not admit
  // toggle_maximize.
  EXPECT_TRUE(grant->allowed.contains("host:window|internal_toggle_maximize"));
  EXPECT_FALSE(grant->allowed.contains("host:window|toggle_maximize"));
  EXPECT_TRUE(grant->allowed.contains("host:webview|clear_all_browsing_data"));
  EXPECT_FALSE(grant->allowed.contains("host:webview|close"));
  EXPECT_TRUE(grant->denied.empty());
  EXPECT_TRUE(grant->global_scopes.empty());
  EXPECT_FALSE(grant->app_commands_bound);
  ASSERT_EQ(grant->scopes.size(), 1u);
  // The single scope is stored under id 1, not 0.
  const OperationScope& scope = grant->scopes.at(1);
  std::vector<std::string> allowed_urls;
  for (const auto& value : scope.allow) allowed_urls.push_back(*value.field("url"));
  EXPECT_EQ(allowed_urls, (std::vector<std::string>{"https://*", "http://*", "mailto:*", "tel:*"}));
  EXPECT_TRUE(scope.deny.empty());
}

TEST(PermissionGrant, ABadWindowPatternStopsTheBuild) {
  // The bracket opens a character class that is never closed, so the pattern is invalid. The build
  // then gives no grant at all, rather than one without the window.
  EXPECT_FALSE(build_page_grant(build_permission_catalogues(), "[main"));
}

TEST(PermissionAuthority, LooksCallsUpByKeyWindowAndOrigin) {
  PermissionAuthority authority = make_authority();
  struct Case {
    const char* name;
    CallSite site;
    // More than one entry may admit the same call, as with shell|open, so the number is checked
    // and not just the outcome.
    std::size_t admitting;  // 0: refused
  };
  // Operation names and window labels are matched exactly: "Main" is not "main", and a blank at
  // the end or capitals in the module's name are enough for a refusal. The right labels do not
  // help a remote page.
  const Case cases[] = {
      {"host:window|is_maximized", kMainPage, 1},
      {"host:shell|open", kMainPage, 2},
      {"host:window|minimize", kMainPage, 0},
      {"host:window|set_title", kMainPage, 0},
      {"host:clipboard|read_text", kMainPage, 0},
      {"host:window|is_maximized", {"Main", "Main", true, ""}, 0},
      {"host:window|is_maximized", {"other", "other", true, ""}, 0},
      {"host:window|is_maximized", {"main", "main", false, "https://example.com/"}, 0},
      {"host:window|is_maximized ", kMainPage, 0},
      {"host:WINDOW|is_maximized", kMainPage, 0},
  };
  for (const auto& c : cases) {
    // A refusal is a result without a value, which the next line counts as 0 entries.
    auto found = authority.lookup(c.name, c.site);
    EXPECT_EQ(found ? found->size() : 0u, c.admitting) << c.name << " from " << c.site.window_label;
  }
  EXPECT_EQ(not_allowed_by_acl("host:window|minimize"), "Command host:window|minimize not allowed by ACL");
}

TEST(PermissionAuthority, BindsModuleOperationsOnly) {
  PermissionAuthority authority = make_authority();
  EXPECT_TRUE(authority.binds("host:window|minimize"));
  // The prefix alone decides, whether or not such an operation exists. Being bound is not being
  // admitted: minimize is bound, yet the lookup above refuses it. The prefix is case-sensitive, so
  // "Host:" does not count.
  EXPECT_TRUE(authority.binds("host:anything"));
  EXPECT_FALSE(authority.binds("get_app_version"));
  EXPECT_FALSE(authority.binds("no_such_command"));
  EXPECT_FALSE(authority.binds("Host:window|minimize"));
}

TEST(PermissionAuthority, TheOpenerOpensWebMailAndTelephoneLinksOnly) {
  PermissionAuthority authority = make_authority();
  auto entries = authority.lookup("host:opener|open_url", kMainPage);
  ASSERT_TRUE(entries);
  // Checking a URL takes three steps: look the call up, collect the scopes of the entries found,
  // then test the URL against those scopes. The lookup alone says nothing about the URL.
  auto scopes = authority.scopes_of(*entries);
  ASSERT_EQ(scopes.size(), 1u);
  struct Case {
    const char* url;
    // The program to open the URL with. The scope's patterns name none, so a call that names one
    // is refused even for an address that would pass without it.
    std::optional<std::string_view> with;
    const char* refusal;  // nullptr: opened
  };
  const Case cases[] = {
      {"https://example.com/", std::nullopt, nullptr},
      {"http://example.com/a?b", std::nullopt, nullptr},
      {"https://", std::nullopt, nullptr},
      {"mailto:someone@example.com", std::nullopt, nullptr},
      {"tel:+49-30-123", std::nullopt, nullptr},
      {"HTTPS://EXAMPLE.COM/", std::nullopt, nullptr},
      {"Http://example.com/", std::nullopt, nullptr},
      {"MailTo:someone@example.com", std::nullopt, nullptr},
      {"/etc/passwd", std::nullopt, "Not allowed to open url /etc/passwd"},
      {"file:///etc/passwd", std::nullopt, "Not allowed to open url file:///etc/passwd"},
      {"FILE:///etc/passwd", std::nullopt, "Not allowed to open url FILE:///etc/passwd"},
      {"javascript:alert(1)", std::nullopt, "Not allowed to open url javascript:alert(1)"},
      {"sms:123", std::nullopt, "Not allowed to open url sms:123"},
      {" https://example.com/", std::nullopt, "Not allowed to open url  https://example.com/"},
      {"mailto:a@example.com", "thunderbird", "Not allowed to open url mailto:a@example.com with thunderbird"},
      {"https://example.com/", "firefox", "Not allowed to open url https://example.com/ with firefox"},
  };
  for (const auto& c : cases) {
    auto r = check_open_url(c.url, c.with, scopes);
    if (c.refusal) {
      ASSERT_FALSE(r) << c.url;
      EXPECT_EQ(r.error(), c.refusal);
    } else {
      EXPECT_TRUE(r) << c.url;
    }
  }
  // Without a scope nothing is admitted: an empty list means no URL, not every URL.
  EXPECT_FALSE(check_open_url("https://example.com/", std::nullopt, {}));
}

// An address the scope admits up to a control character: the text after it would be opened as well (a line
// end), or the text before it alone (a NUL ends what the system's launcher reads). The refusal names the URL
// with its control characters escaped, so that it stays whole and on one line.
TEST(PermissionAuthority, TheOpenerRefusesAnAddressHoldingAControlCharacter) {
  PermissionAuthority authority = make_authority();
  auto entries = authority.lookup("host:opener|open_url", kMainPage);
  ASSERT_TRUE(entries);
  auto scopes = authority.scopes_of(*entries);
  struct Case {
    // A std::string and not a C string, which would end at the NUL and hide what follows it.
    std::string url;
    const char* refusal;  // nullptr: opened
  };
  // Adds the character as a single char, so that a NUL is kept inside the string.
  const auto around = [](char c) { return std::string("https://x") + c + "file:///etc/passwd"; };
  const Case cases[] = {
      {around('\0'), "Not allowed to open url https://x\\u0000file:///etc/passwd"},
      {around('\t'), "Not allowed to open url https://x\\u0009file:///etc/passwd"},
      {around('\n'), "Not allowed to open url https://x\\u000afile:///etc/passwd"},
      {around('\r'), "Not allowed to open url https://x\\u000dfile:///etc/passwd"},
      {around('\x01'), "Not allowed to open url https://x\\u0001file:///etc/passwd"},
      {around('\x1f'), "Not allowed to open url https://x\\u001ffile:///etc/passwd"},
      {around('\x7f'), "Not allowed to open url https://x\\u007ffile:///etc/passwd"},
      {std::string("https://example.com/") + '\0', "Not allowed to open url https://example.com/\\u0000"},
      {"\nhttps://example.com/", "Not allowed to open url \\u000ahttps://example.com/"},
      {"mailto:a@example.com\r\nBcc: b@example.com", "Not allowed to open url mailto:a@example.com\\u000d\\u000aBcc: b@example.com"},
      {around(' '), nullptr},
      {around('~'), nullptr},
      {"https://example.com/caf\xC3\xA9", nullptr},
  };
  for (const auto& c : cases) {
    auto r = check_open_url(c.url, std::nullopt, scopes);
    if (c.refusal) {
      ASSERT_FALSE(r) << c.refusal;
      EXPECT_EQ(r.error(), c.refusal);
    } else {
      EXPECT_TRUE(r) << c.url;
    }
  }
  // The text naming a program escapes the URL in the same way.
  auto with = check_open_url(around('\n'), "firefox", scopes);
  ASSERT_FALSE(with);
  EXPECT_EQ(with.error(), "Not allowed to open url https://x\\u000afile:///etc/passwd with firefox");
}

TEST(PermissionAuthority, TheOpenerReadsTheSchemeInAnyCase) {
  struct Case {
    const char* written;
    const char* read;
  };
  // Only the scheme is lowered, host and path keep their case. A scheme begins with a letter and
  // goes on with letters, digits, plus, minus or dot. "1HTTP" begins with a digit and "/NO/SCHEME"
  // with a slash, so neither is one and the text stays as it is, as it does without a colon.
  const Case cases[] = {
      {"HTTPS://Example.COM/Path", "https://Example.COM/Path"},
      {"MAILTO:Someone@Example.com", "mailto:Someone@Example.com"},
      {"x-Custom+1.b:REST", "x-custom+1.b:REST"},
      {"https://already.lower/", "https://already.lower/"},
      {"/NO/SCHEME:here", "/NO/SCHEME:here"},
      {"1HTTP://digit-first", "1HTTP://digit-first"},
      {"NO COLON", "NO COLON"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(with_lower_case_scheme(c.written), c.read) << c.written;
}

TEST(ShellOpen, AdmitsMailTelephoneAndWebAddressesOnly) {
  struct Case {
    const char* target;
    bool allowed;
  };
  const Case cases[] = {
      {"https://ab", true},       {"https://a", false},       {"https://a/", true},   {"http://example.com", true},
      {"mailto:me@x.org", true},  {"tel:12", true},           {"tel:1", false},       {"HTTPS://example.com", false},
      {"/home/user/file", false}, {"file:///etc/passwd", false}, {"https:///x", false}, {"https://a\nb", false},
      {"ftp://example.com", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_open_allows(c.target), c.allowed) << c.target;
}

}  // namespace
}  // namespace quorix::config
