// The modal layer: every dialog is an overlay shown and hidden by the class "hidden"; while
// one is open the body stops scrolling.
import { hide, show } from './dom.js';

export function set_modal_open(open) {
  document.body.classList.toggle('modal-open', !!open);
}

export function open_dialog(overlay) {
  set_modal_open(true);
  show(overlay);
}

export function close_dialog(overlay) {
  hide(overlay);
  set_modal_open(false);
}
