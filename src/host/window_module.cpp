// The window module: the page may ask about its window and toggle the maximised state, nothing more.
#include <gtk/gtk.h>

#include "host/host.hpp"
#include "host/json_text.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

// Width and height arrive here already multiplied by the scale factor; nothing is scaled in this
// helper or in position_json.
std::string size_json(double w, double h) { return "{\"width\":" + json_number(w) + ",\"height\":" + json_number(h) + "}"; }
std::string position_json(double x, double y) { return "{\"x\":" + json_number(x) + ",\"y\":" + json_number(y) + "}"; }

// GDK describes a monitor in application pixels, so size and position are multiplied by its own
// scale factor: a 1920 by 1080 geometry at scale 2 is answered as 3840 by 2160. A null monitor
// becomes the JSON text null, which lets callers pass GDK's result on unchecked.
std::string monitor_json(GdkMonitor* monitor) {
  if (!monitor) return "null";
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor, &r);
  int scale = gdk_monitor_get_scale_factor(monitor);
  // GDK may know no model; the name is then a bare null, not a quoted string.
  const char* model = gdk_monitor_get_model(monitor);
  return "{\"name\":" + (model ? json_quote(model) : std::string("null")) +
         ",\"size\":" + size_json(r.width * scale, r.height * scale) +
         ",\"position\":" + position_json(r.x * scale, r.y * scale) + ",\"scaleFactor\":" + json_number(scale) + "}";
}

// The window the call names (by its label, `main` when none is given); answers an error when there is none.
GtkWindow* target_window(ModuleCall& call) {
  std::string label = call.args.string("label").value_or(std::string(kMainLabel));
  GtkWindow* w = call.host.window(label);
  // The error is answered here, so a handler that gets null back must return without replying
  // again.
  if (!w) call.reply.error("window not found: " + label);
  return w;
}

// A window that is not yet realized has no GdkWindow; its state flags then read as false.
bool has_state(GtkWindow* w, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  return gdk && (gdk_window_get_state(gdk) & flag) != 0;
}

int scale_of(GtkWindow* w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); }

// Turns a yes/no question about a GtkWindow into a handler. Query is a template argument, so each
// instance is a plain function with the same signature as the other handlers and fits the
// operation table.
template <auto Query>
void flag_query(ModuleCall& call) {
  if (GtkWindow* w = target_window(call)) call.reply.ok(json_bool(Query(w)));
}

// The origin of the GdkWindow in root coordinates, in physical pixels. An unrealized window
// answers 0, 0.
void inner_position(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  int x = 0, y = 0;
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) gdk_window_get_origin(gdk, &x, &y);
  call.reply.ok(position_json(x * scale_of(w), y * scale_of(w)));
}

// GTK's own idea of the position, which takes the window manager's frame into account where it is
// known, unlike the GdkWindow origin used by inner_position.
void outer_position(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  int x = 0, y = 0;
  gtk_window_get_position(w, &x, &y);
  call.reply.ok(position_json(x * scale_of(w), y * scale_of(w)));
}

void inner_size(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  int width = 0, height = 0;
  // GTK reports application pixels without the window manager's frame; 800 by 600 at scale 2 is
  // answered as 1600 by 1200.
  gtk_window_get_size(w, &width, &height);
  call.reply.ok(size_json(width * scale_of(w), height * scale_of(w)));
}

void outer_size(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  // The frame extents include the window manager's decoration but need a GdkWindow. Before the
  // window is realized, the plain window size fills the same two fields, so the answer below reads
  // them either way.
  GdkRectangle frame{};
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) {
    gdk_window_get_frame_extents(gdk, &frame);
  } else {
    gtk_window_get_size(w, &frame.width, &frame.height);
  }
  call.reply.ok(size_json(frame.width * scale_of(w), frame.height * scale_of(w)));
}

void scale_factor(ModuleCall& call) {
  if (GtkWindow* w = target_window(call)) call.reply.ok(json_number(scale_of(w)));
}

void title(ModuleCall& call) {
  // GTK returns null for a window without a title; the page gets an empty string instead.
  if (GtkWindow* w = target_window(call)) call.reply.ok(json_quote(gtk_window_get_title(w) ? gtk_window_get_title(w) : ""));
}

void theme(ModuleCall& call) {
  // The window is looked up just to answer an error for an unknown label; the theme itself comes
  // from the application-wide GTK settings.
  if (!target_window(call)) return;
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  // g_object_get hands out a newly allocated copy of the theme name, freed below once the suffix
  // has been checked; the closing nullptr ends the property list.
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  // Either sign is enough: the application's dark preference, or a theme name such as
  // Adwaita-dark.
  bool dark = prefer_dark || (name && g_str_has_suffix(name, "-dark"));
  g_free(name);
  call.reply.ok(json_quote(dark ? "dark" : "light"));
}

void get_all_windows(ModuleCall& call) {
  // The answer is a list of labels, and the main window is the one label it can hold.
  call.reply.ok(call.host.window(kMainLabel) ? "[\"main\"]" : "[]");
}

GdkDisplay* display_of(GtkWindow* w) { return gtk_widget_get_display(GTK_WIDGET(w)); }

void current_monitor(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  // GDK finds the monitor from the GdkWindow, so an unrealized window answers null.
  call.reply.ok(gdk ? monitor_json(gdk_display_get_monitor_at_window(display_of(w), gdk)) : "null");
}

void primary_monitor(ModuleCall& call) {
  // A display may have no primary monitor; monitor_json then answers null.
  if (GtkWindow* w = target_window(call)) call.reply.ok(monitor_json(gdk_display_get_primary_monitor(display_of(w))));
}

void monitor_from_point(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  auto x = call.args.number("x");
  auto y = call.args.number("y");
  // Both coordinates are needed; a missing one ends the call with an error before anything is
  // computed.
  if (!x || !y) return call.reply.error("x and y are required");
  // The page speaks in physical pixels and GDK in application pixels, so the point is divided by
  // this window's scale and cut toward zero: x 2001 at scale 2 becomes 1000.
  int scale = scale_of(w);
  call.reply.ok(monitor_json(gdk_display_get_monitor_at_point(display_of(w), static_cast<int>(*x / scale),
                                                              static_cast<int>(*y / scale))));
}

void available_monitors(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  GdkDisplay* display = display_of(w);
  std::string out = "[";
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    // A comma goes before each monitor but the first; a display without monitors gives an empty
    // list.
    if (i) out += ",";
    out += monitor_json(gdk_display_get_monitor(display, i));
  }
  call.reply.ok(out + "]");
}

void cursor_position(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  GdkSeat* seat = gdk_display_get_default_seat(display_of(w));
  // Without a seat or a pointer device the position stays 0, 0 and is answered as such, not as an
  // error.
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0, y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  call.reply.ok(position_json(x * scale_of(w), y * scale_of(w)));
}

void internal_toggle_maximize(ModuleCall& call) {
  GtkWindow* w = target_window(call);
  if (!w) return;
  // A window of fixed size is left as it is, and the page still gets the plain null answer.
  // Maximising is a request to the window manager, so the new state may show only after this call
  // has returned.
  if (gtk_window_get_resizable(w)) {
    if (gtk_window_is_maximized(w)) {
      gtk_window_unmaximize(w);
    } else {
      gtk_window_maximize(w);
    }
  }
  call.reply.ok("null");
}

bool is_fullscreen(GtkWindow* w) { return has_state(w, GDK_WINDOW_STATE_FULLSCREEN); }
bool is_minimized(GtkWindow* w) { return has_state(w, GDK_WINDOW_STATE_ICONIFIED); }
bool is_maximized(GtkWindow* w) { return gtk_window_is_maximized(w); }
bool is_focused(GtkWindow* w) { return gtk_window_is_active(w); }
bool is_decorated(GtkWindow* w) { return gtk_window_get_decorated(w); }
bool is_resizable(GtkWindow* w) { return gtk_window_get_resizable(w); }
bool is_maximizable(GtkWindow* w) { return gtk_window_get_resizable(w); }  // GTK offers maximise with resizing
bool is_minimizable(GtkWindow*) { return true; }
bool is_closable(GtkWindow* w) { return gtk_window_get_deletable(w); }
bool is_visible(GtkWindow* w) { return gtk_widget_get_visible(GTK_WIDGET(w)); }
// Sensitivity is GTK's term for a widget that accepts input.
bool is_enabled(GtkWindow* w) { return gtk_widget_get_sensitive(GTK_WIDGET(w)); }
bool is_always_on_top(GtkWindow* w) { return has_state(w, GDK_WINDOW_STATE_ABOVE); }

}  // namespace

void add_window_module(ModuleTable& table) {
  // A name listed here is what the page calls; a new yes/no query needs its function above and a
  // flag_query entry. The names are kept in alphabetical order.
  static constexpr OperationHandler kOperations[] = {
      {"available_monitors", available_monitors},
      {"current_monitor", current_monitor},
      {"cursor_position", cursor_position},
      {"get_all_windows", get_all_windows},
      {"inner_position", inner_position},
      {"inner_size", inner_size},
      {"internal_toggle_maximize", internal_toggle_maximize},
      {"is_always_on_top", flag_query<is_always_on_top>},
      {"is_closable", flag_query<is_closable>},
      {"is_decorated", flag_query<is_decorated>},
      {"is_enabled", flag_query<is_enabled>},
      {"is_focused", flag_query<is_focused>},
      {"is_fullscreen", flag_query<is_fullscreen>},
      {"is_maximizable", flag_query<is_maximizable>},
      {"is_maximized", flag_query<is_maximized>},
      {"is_minimizable", flag_query<is_minimizable>},
      {"is_minimized", flag_query<is_minimized>},
      {"is_resizable", flag_query<is_resizable>},
      {"is_visible", flag_query<is_visible>},
      {"monitor_from_point", monitor_from_point},
      {"outer_position", outer_position},
      {"outer_size", outer_size},
      {"primary_monitor", primary_monitor},
      {"scale_factor", scale_factor},
      {"theme", theme},
      {"title", title},
  };
  add_operations(table, "window", kOperations);
}

}  // namespace quorix::host
