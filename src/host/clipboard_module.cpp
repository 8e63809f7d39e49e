// The clipboard module: the page may write text and clear the clipboard; it can never read it.
#include <gtk/gtk.h>

#include "host/clipboard.hpp"
#include "host/host.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

// The clipboard is one per process, and so is this; it is touched on the main thread only.
bool copy_awaits_clear = false;

void write_text(ModuleCall& call) {
  auto text = call.args.string("text");
  if (!text) return call.reply.error("text is required");
  write_clipboard_text(*text);
  call.reply.ok("null");
}

void clear(ModuleCall& call) {
  clear_clipboard();
  call.reply.ok("null");
}

}  // namespace

void write_clipboard_text(std::string_view text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(), static_cast<gint>(text.size()));
  copy_awaits_clear = true;
}

void clear_clipboard() {
  // Replacing the content with nothing clears it whoever owned it before.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", 0);
  copy_awaits_clear = false;
}

void clear_copy_awaiting_clear() {
  if (copy_awaits_clear) clear_clipboard();
}

void add_clipboard_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {
      {"clear", clear},
      {"write_text", write_text},
  };
  add_operations(table, "clipboard", kOperations);
}

}  // namespace quorix::host
