/*
 * Puts an icon with a three-entry menu in the system tray. build_tray makes the menu first, then
 * writes the window icon to a file for the indicator, falling back to an indicator without an icon
 * if that fails. A click carries its entry's id to handle_tray_menu, which acts on the host. The
 * host must outlive the menu, whose entries keep a pointer to it.
 */
#include "host/tray.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <array>
#include <filesystem>

#include "config/app_identity.hpp"
#include "store/storage_location.hpp"
#include "host/host.hpp"
#include "host/icon_pixbuf.hpp"

namespace quorix::host {
namespace {

struct TrayItem {
  const char* id;
  const char* text;
};
constexpr std::array<TrayItem, 3> kItems = {{{"show", "Show"}, {"lock", "Lock"}, {"quit", "Quit"}}};
constexpr const char* kTooltip = "Quorix";
constexpr const char* kIndicatorId = "quorix";
constexpr const char* kIconName = "quorix-tray";

// One per menu entry, owned by its signal connection and deleted with it. The id points into
// kItems, which lives as long as the program.
struct ItemClick {
  Host* host;
  const char* id;
};

// The indicator takes an icon file, not pixels: the icon is written to the user's runtime folder.
std::expected<std::filesystem::path, std::string> write_icon_file(const config::RgbaImage& image) {
  std::filesystem::path dir = std::filesystem::path(g_get_user_runtime_dir()) / std::string(config::kAppIdentifier);
  // The folder must exist before the image can be saved into it.
  if (auto made = store::create_private_dir(dir); !made) return std::unexpected(made.error().to_string());
  std::filesystem::path file = dir / (std::string(kIconName) + ".png");
  GdkPixbuf* pixbuf = pixbuf_from_rgba(image);
  GError* error = nullptr;
  bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string message = error ? error->message : "cannot write the tray icon";
    if (error) g_error_free(error);
    return std::unexpected(message);
  }
  // The folder is returned, not the file: the indicator looks up kIconName inside it, so the file
  // name above must stay that name plus ".png".
  return dir;
}

}  // namespace

std::expected<void, std::string> build_tray(Host& host) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& item : kItems) {
    GtkWidget* entry = gtk_menu_item_new_with_label(item.text);
    auto* click = new ItemClick{&host, item.id};
    // This form of connecting takes a destroy function, which frees the click data when the entry
    // goes away.
    g_signal_connect_data(
        entry, "activate",
        G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* c = static_cast<ItemClick*>(data);
          handle_tray_menu(*c->host, c->id);
        }),
        click, [](gpointer data, GClosure*) { delete static_cast<ItemClick*>(data); }, GConnectFlags{});
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  // New GTK widgets start hidden, so the entries would be missing from the menu without this.
  gtk_widget_show_all(menu);

  AppIndicator* indicator = nullptr;
  const auto& icon = host.context().default_window_icon;
  // A missing icon and a failed write both lead to the fallback below, so neither stops the tray
  // from being built.
  auto icon_dir = icon ? write_icon_file(*icon) : std::expected<std::filesystem::path, std::string>(std::unexpected(""));
  if (icon_dir) {
    indicator = app_indicator_new_with_path(kIndicatorId, kIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                            icon_dir->c_str());
  } else {
    // Without an icon the tray still offers its menu.
    indicator = app_indicator_new(kIndicatorId, "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  }
  if (!indicator) return std::unexpected("cannot create the tray icon");
  app_indicator_set_title(indicator, kTooltip);
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  // A new indicator is passive and not shown; it is made active only after its title and menu are
  // in place.
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  // The application keeps the indicator until the process ends.
  g_object_set_data_full(G_OBJECT(host.application()), "quorix-tray", indicator, g_object_unref);
  return {};
}

// The ids are those in kItems and must be changed together with it; an unknown id does nothing.
void handle_tray_menu(Host& host, std::string_view id) {
  if (id == "show") {
    host.show_window(kMainLabel);
  } else if (id == "lock") {
    // Only announces the request: the locking is left to whoever listens for the event.
    host.emit(kTrayLockEvent, "null");
  } else if (id == "quit") {
    host.exit(0);
  }
}

}  // namespace quorix::host
