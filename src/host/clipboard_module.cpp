// The clipboard module: the page may write text and clear the clipboard; it can never read it.
#include <gtk/gtk.h>

#include "host/host.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

void write_text(ModuleCall& call) {
  auto text = call.args.string("text");
  if (!text) return call.reply.error("text is required");
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text->data(), static_cast<gint>(text->size()));
  call.host.note_page_copy(true);
  call.reply.ok("null");
}

void clear(ModuleCall& call) {
  // Replacing the content with nothing clears it whoever owned it before.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", 0);
  call.host.note_page_copy(false);
  call.reply.ok("null");
}

}  // namespace

void add_clipboard_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {
      {"clear", clear},
      {"write_text", write_text},
  };
  add_operations(table, "clipboard", kOperations);
}

}  // namespace quorix::host
