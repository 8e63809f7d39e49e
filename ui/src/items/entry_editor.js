// The login entry editor. (First version: the editor itself comes with the logins work; this
// keeps the name its callers use.)
// template_id: the template a new entry starts from (none: the generic one); entry_id: the
// entry to edit (none: a new entry).
export function open_entry_editor(template_id = null, entry_id = null) {
  void template_id;
  void entry_id;
}
