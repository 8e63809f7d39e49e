// The host modules' permission catalogues: fifteen catalogues, one allow and one deny entry per operation.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/host_modules.hpp"
#include "config/permission_catalogues.hpp"

namespace quorix::config {
namespace {

// The total is two entries for each of the 179 operations counted in the next test, 358, plus the
// opener's default-URLs entry, which belongs to no operation.
TEST(PermissionCatalogues, FifteenCataloguesInKeyOrderWith359Entries) {
  CatalogueMap map = build_permission_catalogues();
  std::vector<std::string> keys;
  std::size_t entries = 0;
  // The keys are gathered in the map's own order and compared as a list, so a wrong order fails as
  // well as a missing key. "core" precedes "core:app" because a prefix sorts first.
  for (const auto& [key, catalogue] : map) {
    keys.push_back(key);
    entries += catalogue.entries.size();
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"clipboard", "core", "core:app", "core:event", "core:image", "core:menu",
                                            "core:path", "core:resources", "core:tray", "core:webview", "core:window",
                                            "dialog", "log", "opener", "shell"}));
  EXPECT_EQ(entries, 359u);
}

TEST(PermissionCatalogues, EveryOperationHasItsAllowAndDenyEntry) {
  CatalogueMap map = build_permission_catalogues();
  std::size_t operations = 0;
  for (const auto& module : host_modules()) {
    const PermissionCatalogue& c = map.at(catalogue_key(module));
    // The comparison by index further down relies on this: entries come out ordered by identifier
    // and line up with the operations only while those are sorted too.
    EXPECT_TRUE(std::is_sorted(module.operations.begin(), module.operations.end())) << module.key;
    for (auto op : module.operations) {
      ++operations;
      const PermissionEntry& allow = c.entries.at(permission_identifier(true, op));
      const PermissionEntry& deny = c.entries.at(permission_identifier(false, op));
      // An entry carries just its own operation, in one list, and leaves the opposite list empty.
      // The operation keeps its underscores here, unlike the identifier.
      EXPECT_EQ(allow.operations_allowed, std::vector<std::string>{std::string(op)});
      EXPECT_TRUE(allow.operations_denied.empty());
      EXPECT_EQ(deny.operations_denied, std::vector<std::string>{std::string(op)});
      EXPECT_TRUE(deny.operations_allowed.empty());
      // The operation open_url is named by allow-open-url; a second spelling, allow-open_url, must
      // not exist beside it.
      if (op.find('_') != std::string_view::npos) {
        EXPECT_FALSE(c.entries.contains("allow-" + std::string(op))) << "underscores never name an entry";
      }
    }
    // Map order: every allow entry before every deny entry, both halves in the same operation order.
    std::vector<std::string> ids;
    // The default-URLs entry has no deny counterpart, so it is kept out of the list; with it the
    // two halves would no longer line up.
    for (const auto& [id, entry] : c.entries) {
      if (id != kDefaultUrlsPermission) ids.push_back(id);
      EXPECT_FALSE(entry.description || entry.scope_denied || entry.platforms || entry.version) << id;
    }
    // Guards the indexing below. With 3 operations, ids 0 to 2 are the allow entries and 3 to 5
    // the deny entries, so the deny entry of operation i stands at i + 3.
    ASSERT_EQ(ids.size(), module.operations.size() * 2);
    for (std::size_t i = 0; i < module.operations.size(); ++i) {
      EXPECT_EQ(ids[i], permission_identifier(true, module.operations[i]));
      EXPECT_EQ(ids[i + module.operations.size()], permission_identifier(false, module.operations[i]));
    }
    EXPECT_TRUE(c.groups.empty());
    EXPECT_FALSE(c.scope_schema);
    // Asserted rather than expected, since the lines below dereference the group.
    ASSERT_TRUE(c.default_group);
    EXPECT_EQ(c.default_group->identifier, "default");
    EXPECT_EQ(c.default_group->description, "");
    // For these modules a default group names entries of its own catalogue, and none that denies.
    for (const auto& member : c.default_group->members) {
      EXPECT_TRUE(c.entries.contains(member)) << member;
      EXPECT_FALSE(member.starts_with("deny-")) << member;
    }
  }
  EXPECT_EQ(operations, 179u);
}

TEST(PermissionCatalogues, DefaultGroupsKeepTheirStoredOrder) {
  CatalogueMap map = build_permission_catalogues();
  EXPECT_TRUE(map.at("clipboard").default_group->members.empty());
  // The order is not alphabetical, save stands before open, so sorting the members would fail
  // here.
  EXPECT_EQ(map.at("dialog").default_group->members,
            (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}));
  const auto& menu = map.at("core:menu").default_group->members;
  // Stops on a wrong size, because the copy below needs at least four members.
  ASSERT_EQ(menu.size(), 22u);
  EXPECT_EQ(std::vector<std::string>(menu.begin(), menu.begin() + 4),
            (std::vector<std::string>{"allow-new", "allow-append", "allow-prepend", "allow-insert"}));
  EXPECT_EQ(map.at("core:window").default_group->members.size(), 26u);
  EXPECT_EQ(map.at("core:webview").default_group->members.size(), 4u);
  EXPECT_EQ(map.at("core:app").default_group->members.size(), 7u);
  EXPECT_EQ(map.at("shell").default_group->members, std::vector<std::string>{"allow-open"});
  // These members are not entries but the default groups of the nine "core:" catalogues, each
  // written as the catalogue's key followed by ":default".
  EXPECT_EQ(map.at("core").default_group->members,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(PermissionCatalogues, TheOpenerDefaultUrlsPermission) {
  CatalogueMap map = build_permission_catalogues();
  const PermissionCatalogue& opener = map.at("opener");
  // Three operations with two entries each, and the default-URLs entry: 3 * 2 + 1 = 7.
  EXPECT_EQ(opener.entries.size(), 7u);
  EXPECT_EQ(opener.entries.begin()->first, kDefaultUrlsPermission);
  const PermissionEntry& urls = opener.entries.at(std::string(kDefaultUrlsPermission));
  EXPECT_TRUE(urls.operations_allowed.empty());
  EXPECT_TRUE(urls.operations_denied.empty());
  ASSERT_TRUE(urls.scope_allowed);
  std::vector<std::string> patterns;
  for (const auto& v : *urls.scope_allowed) patterns.push_back(*v.field("url"));
  // The entry admits no operation by itself, it only carries URL patterns. They stand in the
  // catalogue's order; the page's grant lists the same four with https first.
  EXPECT_EQ(patterns, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_EQ(opener.default_group->members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
}

}  // namespace
}  // namespace quorix::config
