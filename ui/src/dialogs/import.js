// Import from JSON. (First version: the dialog itself comes with the import work; this keeps
// the name the settings dialog calls.)
export function open_import_dialog() {}
