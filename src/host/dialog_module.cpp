// The dialog module: the system's open and save dialogs (portal-aware native choosers) and simple message,
// ask and confirm dialogs over the window `main`. Each answers when the user has closed the dialog.
#include <gtk/gtk.h>

#include <memory>

#include "host/host.hpp"
#include "host/json_text.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

// Lives on the heap from show_chooser until the response handler frees it, since the dialog
// answers after show_chooser has returned.
struct PendingChooser {
  ModuleReply reply;
  bool multiple;
};

// Turns each entry of the "filters" option into one GTK filter; a missing name or extension list
// counts as empty.
void add_filters(GtkFileChooser* chooser, const CallArgs& options) {
  for (const auto& filter_args : options.objects("filters")) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, filter_args.string("name").value_or("").c_str());
    for (const auto& ext : filter_args.strings("extensions").value_or(std::vector<std::string>{})) {
      // Extensions come without a dot: "pdf" becomes the pattern "*.pdf", while "*" stays "*" so
      // that it also matches names that have no dot.
      gtk_file_filter_add_pattern(filter, (ext == "*" ? std::string("*") : "*." + ext).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the filter
  }
}

// Takes over a string GTK allocated and frees it; null gives "".
std::string take_path(gchar* path) {
  std::string out = path ? path : "";
  g_free(path);
  return out;
}

// Answers the page with a list of paths when several may be chosen, even if just one was, or with
// a single path otherwise. Any response but accept, such as cancelling, answers null.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  std::string answer = "null";
  if (response == GTK_RESPONSE_ACCEPT) {
    if (pending->multiple) {
      std::vector<std::string> paths;
      GSList* files = gtk_file_chooser_get_filenames(chooser);
      for (GSList* f = files; f; f = f->next) paths.push_back(take_path(static_cast<gchar*>(f->data)));
      // Frees the list's cells alone; take_path has already freed each path.
      g_slist_free(files);
      answer = json_string_list(paths);
    } else {
      answer = json_quote(take_path(gtk_file_chooser_get_filename(chooser)));
    }
  }
  // Drops the reference show_chooser got when it created the dialog, so the paths must have been
  // read by now.
  g_object_unref(dialog);
  pending->reply.ok(answer);
}

// A file the user opens or saves here is often a vault export in clear; the desktop's list of recent files would
// offer it to every other program's file dialog. The setting holds for the whole process, over the desktop's
// own, and GTK's chooser and recent-file list both obey it.
void keep_out_of_recent_files() {
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
}

// Builds the native chooser from the page's options, shows it and returns at once; the reply is
// sent later by on_chooser_response.
void show_chooser(ModuleCall& call, GtkFileChooserAction action) {
  keep_out_of_recent_files();
  CallArgs options = call.args.object("options");
  // Fixed before the action may change below, so choosing a folder still counts as opening.
  bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (!save && options.boolean("directory").value_or(false)) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  std::string title = options.string("title").value_or(save ? "Save File" : "Open File");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), call.host.window(kMainLabel), action,
                                                             nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  bool multiple = !save && options.boolean("multiple").value_or(false);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options);
  // A folder is opened as it is. For a save to /tmp/out/export.json, the chooser starts in
  // /tmp/out with export.json typed in; if /tmp/out does not exist, just the name is filled in.
  // For an open, the file itself is preselected.
  if (auto path = options.string("defaultPath")) {
    if (g_file_test(path->c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, path->c_str());
    } else if (save) {
      gchar* dir = g_path_get_dirname(path->c_str());
      gchar* base = g_path_get_basename(path->c_str());
      if (g_file_test(dir, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, dir);
      gtk_file_chooser_set_current_name(chooser, base);
      g_free(dir);
      g_free(base);
    } else {
      gtk_file_chooser_set_filename(chooser, path->c_str());
    }
  }
  // The reply is copied, and the handler owns this block from here on.
  auto* pending = new PendingChooser{call.reply, multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void open(ModuleCall& call) { show_chooser(call, GTK_FILE_CHOOSER_ACTION_OPEN); }
void save(ModuleCall& call) { show_chooser(call, GTK_FILE_CHOOSER_ACTION_SAVE); }

// Picks the default labels and whether there is a second button; the response codes are the same
// for all three.
enum class MessageButtons { Ok, YesNo, OkCancel };

// Answers true for the OK button and false for anything else, including closing the dialog without
// pressing a button. The reply is a copy of its own, so it outlives the dialog destroyed first.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<ModuleReply> reply(static_cast<ModuleReply*>(data));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  reply->ok(json_bool(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES));
}

void show_message(ModuleCall& call, MessageButtons buttons) {
  auto message = call.args.string("message");
  if (!message) return call.reply.error("message is required");
  CallArgs options = call.args.object("options");
  std::string kind = options.string("kind").value_or("info");
  GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING : kind == "error" ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO;
  // A question without a kind, or with "info", gets the question icon; "warning" and "error" keep
  // theirs.
  if (buttons != MessageButtons::Ok && kind == "info") type = GTK_MESSAGE_QUESTION;
  // The message goes in as an argument to "%s", so a percent sign in it is shown as text and not
  // read as a format. GTK adds no buttons of its own, because the labels come from the options.
  GtkWidget* dialog = gtk_message_dialog_new(call.host.window(kMainLabel), GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE,
                                             "%s", message->c_str());
  if (auto title = options.string("title")) gtk_window_set_title(GTK_WINDOW(dialog), title->c_str());
  // The underscore marks the next letter as the button's keyboard shortcut; this holds for labels
  // the page passes too.
  std::string ok_label = options.string("okLabel").value_or(buttons == MessageButtons::YesNo ? "_Yes" : "_OK");
  std::string cancel_label = options.string("cancelLabel").value_or(buttons == MessageButtons::YesNo ? "_No" : "_Cancel");
  if (buttons != MessageButtons::Ok) gtk_dialog_add_button(GTK_DIALOG(dialog), cancel_label.c_str(), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), ok_label.c_str(), GTK_RESPONSE_OK);
  // Pressing Enter gives the OK answer.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // The handler frees this copy of the reply, and it runs once because it destroys the dialog.
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), new ModuleReply(call.reply));
  gtk_widget_show(dialog);
}

void message(ModuleCall& call) { show_message(call, MessageButtons::Ok); }
void ask(ModuleCall& call) { show_message(call, MessageButtons::YesNo); }
void confirm(ModuleCall& call) { show_message(call, MessageButtons::OkCancel); }

}  // namespace

void add_dialog_module(ModuleTable& table) {
  // Static, so the array stays in place after this function returns.
  static constexpr OperationHandler kOperations[] = {
      {"ask", ask},
      {"confirm", confirm},
      {"message", message},
      {"open", open},
      {"save", save},
  };
  add_operations(table, "dialog", kOperations);
}

}  // namespace quorix::host
