// The security-and-encryption dialog. (First version: the dialog itself comes with the
// security work; this keeps the name its callers use.)
export function open_security_dialog() {}
