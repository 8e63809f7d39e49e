// Export to the clipboard. (First version: the dialog itself comes with the export work; this
// keeps the name the settings dialog calls.)
export function open_export_dialog() {}
