// The credits clip. (First version: the dialog itself comes with the credits work; this keeps
// the name the settings dialog calls.)
export function play_credits_video() {}
