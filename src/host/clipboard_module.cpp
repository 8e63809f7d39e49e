// The clipboard module: the page may write text and clear the clipboard; it can never read it.
#include <gtk/gtk.h>

#include "crypto/secure_buffer.hpp"
#include "host/clipboard.hpp"
#include "host/host.hpp"
#include "host/module_call.hpp"
#include "host/selection_owner.hpp"

namespace quorix::host {
namespace {

// Clipboard managers (KDE's and those that follow it) keep nothing in their history from an owner that offers
// this target with the value "secret".
constexpr const char* kSecretHintTarget = "x-kde-passwordManagerHint";
constexpr std::string_view kSecretHint = "secret";
enum TargetInfo : guint { kText = 1, kSecretHintInfo = 2 };

// Each copied text is owned by the clipboard (its user data) for as long as the program holds it there, and
// wiped when the clipboard lets go of it: a clear, a new copy, or another program taking the clipboard. The one
// on offer now, if any; main thread only, as is the clipboard.
crypto::SecretBytes* offered = nullptr;

GtkClipboard* system_clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void clear_clipboard() {
  // Replacing the content with nothing clears it, whoever owned it before: only the checked clear below calls it.
  // This empty text is the one GTK hands to a clipboard manager when the program ends, so that the manager's
  // latest content is not a secret.
  gtk_clipboard_set_text(system_clipboard(), "", 0);
}

void hand_out(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  if (info == kSecretHintInfo) {
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                           reinterpret_cast<const guchar*>(kSecretHint.data()), static_cast<gint>(kSecretHint.size()));
    return;
  }
  const auto* text = static_cast<const crypto::SecretBytes*>(data);
  gtk_selection_data_set_text(selection, reinterpret_cast<const gchar*>(text->data()), static_cast<gint>(text->size()));
}

void let_go(GtkClipboard*, gpointer data) {
  auto* text = static_cast<crypto::SecretBytes*>(data);
  if (text == offered) offered = nullptr;
  delete text;  // wipes it
}

void write_text(ModuleCall& call) {
  auto text = call.args.string("text");
  if (!text) return call.reply.error("text is required");
  write_clipboard_text(*text);
  crypto::wipe(*text);
  call.reply.ok("null");
}

// The page's clear (its timer, a lock, an erase) goes for its own copy only: another program's text copied since
// stays on the clipboard.
void clear(ModuleCall& call) {
  clear_copy_awaiting_clear();
  call.reply.ok("null");
}

}  // namespace

void write_clipboard_text(std::string_view text) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, kText);  // UTF8_STRING, TEXT, STRING, text/plain and its charsets
  gtk_target_list_add(list, gdk_atom_intern_static_string(kSecretHintTarget), 0, kSecretHintInfo);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  auto* copy = new crypto::SecretBytes(crypto::SecretBytes::from_text(text));
  offered = copy;
  // Taking the clipboard lets go of what it held before. GTK itself lets go of a copy it could not put there,
  // except when the display refused the clipboard: that one is let go of here.
  if (!gtk_clipboard_set_with_data(system_clipboard(), targets, static_cast<guint>(count), hand_out, let_go, copy) &&
      offered == copy) {
    let_go(nullptr, copy);
  }
  gtk_target_table_free(targets, count);
  // Unlike a plain text, the copy is not marked as one to store: GTK hands a clipboard a manager may keep over
  // when the program ends, and a secret is never handed over for keeping.
}

bool clear_copy_awaiting_clear() {
  // A copy not yet let go of may already be another program's: the display says so before GTK hears of it.
  if (!offered || !program_owns_selection(GDK_SELECTION_CLIPBOARD)) return false;
  clear_clipboard();
  return true;
}

void add_clipboard_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {
      {"clear", clear},
      {"write_text", write_text},
  };
  add_operations(table, "clipboard", kOperations);
}

}  // namespace quorix::host
