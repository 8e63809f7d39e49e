// The settings dialog. (First version: the dialog itself comes with the settings work; this
// keeps the name its callers use.)
export function open_settings() {}
