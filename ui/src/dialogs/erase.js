// Erasing the vault. (First version: the dialog itself comes with the erase work; this keeps
// the name the settings dialog calls.)
export function open_erase_dialog() {}
