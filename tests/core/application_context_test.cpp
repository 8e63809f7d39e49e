// The application context: identity, the window `main`, icon, grant and embedded files, built from constants.
#include <gtest/gtest.h>

#include <cstring>

#include "config/application_context.hpp"

namespace quorix::config {
namespace {

// The asset table hands out views of this string, so it lives at namespace scope and outlasts the
// contexts built in the tests.
const std::string kPage = "<!doctype html><title>Quorix</title>";

// A table with a single page. The listed paths and the paths that open accepts are separate, so a
// page added to one must be added to the other.
AssetTable one_page_table() {
  AssetTable table;
  table.paths = {"/index.html"};
  table.open = [](std::string_view path) -> std::optional<EmbeddedFile> {
    if (path != "/index.html") return std::nullopt;
    return EmbeddedFile{nullptr, std::as_bytes(std::span(kPage.data(), kPage.size()))};
  };
  return table;
}

TEST(ApplicationContext, IsBuiltFromTheProgramsConstants) {
  auto ctx = build_app_context(one_page_table());
  // A failed build prints its error and ends the test here, before the context is dereferenced
  // below.
  ASSERT_TRUE(ctx) << ctx.error();
  EXPECT_EQ(ctx->config.product_name, "Quorix");
  EXPECT_EQ(ctx->config.version, "0.1.0");
  EXPECT_EQ(ctx->config.identifier, "com.quorix.app");
  EXPECT_EQ(ctx->config.identifier.size(), 14u);
  EXPECT_EQ(ctx->package.name, "Quorix");
  // The two empty parts at the end mean the version has nothing beyond its three numbers, neither
  // a pre-release nor a build suffix.
  EXPECT_EQ(ctx->package.version, (SemVer{0, 1, 0, {}, {}}));
  EXPECT_EQ(ctx->package.authors, "you");
  EXPECT_EQ(ctx->package.package_name, "app");
  EXPECT_TRUE(ctx->config.modules.empty());
  EXPECT_FALSE(ctx->config.app.tray_icon_settings);
  ASSERT_TRUE(ctx->config.build.dev_server_address);
  EXPECT_EQ(ctx->config.build.dev_server_address->host, "localhost");
  EXPECT_EQ(ctx->config.packaging.icon_files.size(), 5u);
  EXPECT_FALSE(ctx->app_icon_file);
  EXPECT_FALSE(ctx->tray_icon);
  EXPECT_FALSE(ctx->module_scripts);
  // The counts are exact, so adding or removing an allowed command or a catalogue means updating
  // these two numbers.
  EXPECT_EQ(ctx->authority.grant().allowed.size(), 99u);
  EXPECT_EQ(ctx->authority.catalogues().size(), 15u);
}

TEST(ApplicationContext, CarriesOneWindowMain) {
  auto ctx = build_app_context(one_page_table());
  ASSERT_TRUE(ctx);
  // This has to be an ASSERT, since the next line takes the first window by index.
  ASSERT_EQ(ctx->config.app.windows.size(), 1u);
  const WindowDefinition& w = ctx->config.app.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Quorix");
  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 600);
  EXPECT_TRUE(w.create && w.resizable && w.maximizable && w.minimizable && w.closable && w.visible && w.focus &&
              w.decorations);
  EXPECT_FALSE(w.center || w.maximized || w.fullscreen || w.incognito || w.zoom_hotkeys_enabled);
  // Wrapping the constants in an optional makes an unset minimum fail the comparison instead of
  // being read as a number.
  EXPECT_EQ(w.min_width, std::optional<double>(kMainWindowMinWidth));
  EXPECT_EQ(w.min_height, std::optional<double>(kMainWindowMinHeight));
  // One value set among these is enough to fail.
  EXPECT_FALSE(w.x || w.y || w.max_width || w.devtools || w.data_directory);
}

TEST(ApplicationContext, ServesPagesWithAStrictContentSecurityPolicy) {
  auto ctx = build_app_context(one_page_table());
  ASSERT_TRUE(ctx);
  const auto& csp = ctx->config.app.security.content_security_policy;
  ASSERT_TRUE(csp);
  // The closing semicolon is part of the search, so it proves that 'self' ends the directive. A
  // policy with "script-src 'self' blob:;" would not match.
  EXPECT_NE(csp->find("script-src 'self';"), std::string::npos);
  EXPECT_EQ(csp->find("unsafe-inline"), std::string::npos);
  EXPECT_EQ(csp->find("unsafe-eval"), std::string::npos);
  EXPECT_NE(csp->find("media-src 'self' blob:;"), std::string::npos);
}

TEST(ApplicationContext, TheWindowIconIs32By32Rgba) {
  auto ctx = build_app_context(one_page_table());
  ASSERT_TRUE(ctx && ctx->default_window_icon);
  EXPECT_EQ(ctx->default_window_icon->width, 32u);
  EXPECT_EQ(ctx->default_window_icon->height, 32u);
  // Four bytes for each of 32 x 32 pixels make 4096.
  EXPECT_EQ(ctx->default_window_icon->rgba.size(), 4096u);
  EXPECT_EQ(ctx->default_window_icon->rgba[3], 0) << "the corners are transparent";
  // Alpha is the fourth byte of a pixel. Row 16, column 2 is pixel 514, so its alpha is at 514 * 4
  // + 3 = 2059, and 255 means opaque.
  EXPECT_EQ(ctx->default_window_icon->rgba[(16 * 32 + 2) * 4 + 3], 255);
}

TEST(ApplicationContext, TheAssetProviderGivesKnownFilesOnly) {
  auto ctx = build_app_context(one_page_table());
  ASSERT_TRUE(ctx);
  auto page = ctx->assets.get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(page->bytes.data()), page->bytes.size()), kPage);
  EXPECT_FALSE(ctx->assets.get("/missing.js"));
  EXPECT_EQ(ctx->assets.paths(), std::vector<std::string>{"/index.html"});
  // The page contains no script or style, and its list of hashes is empty.
  EXPECT_TRUE(ctx->assets.csp_hashes("/index.html").empty());
}

TEST(ApplicationContext, EveryBuildIsTheSame) {
  auto a = build_app_context(one_page_table());
  auto b = build_app_context(one_page_table());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->config.app.windows[0].title, b->config.app.windows[0].title);
  EXPECT_EQ(a->authority.grant().allowed.size(), b->authority.grant().allowed.size());
  // The grants are compared by key and in order; the values behind the keys are not looked at.
  EXPECT_TRUE(std::equal(a->authority.grant().allowed.begin(), a->authority.grant().allowed.end(),
                         b->authority.grant().allowed.begin(),
                         [](const auto& x, const auto& y) { return x.first == y.first; }));
}

// Each case spoils one constant and takes the other two from the defaults, so the reason in the
// error can be traced to that constant.
TEST(ApplicationContext, AConstantThatDoesNotParseStopsTheBuild) {
  const ConfigConstants& good = default_config_constants();
  struct Case {
    ConfigConstants constants;
    const char* reason;
  };
  // The version "0.1" lacks its third number, port 99999 is above the limit of 65535, and the
  // pattern "[main" opens a bracket it does not close.
  const Case cases[] = {
      {{"0.1", good.dev_server_address, good.window_pattern}, "version"},
      {{good.version_text, "http://localhost:99999/", good.window_pattern}, "development-server address"},
      {{good.version_text, good.dev_server_address, "[main"}, "permission grant"},
  };
  for (const auto& c : cases) {
    auto ctx = build_app_context(one_page_table(), c.constants);
    ASSERT_FALSE(ctx) << c.reason;
    EXPECT_NE(ctx.error().find(c.reason), std::string::npos) << ctx.error();
  }
}

}  // namespace
}  // namespace quorix::config
