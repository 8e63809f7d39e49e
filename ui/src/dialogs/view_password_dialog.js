// The password-to-reveal dialog. (First version: the dialog itself comes with the reveal
// dialogs; this keeps the name the settings dialog calls.)
export function open_view_password_dialog() {}
