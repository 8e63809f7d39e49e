// The confirmation in front of "Forgot password?": it answers true only for Reset vault.
import { by_id } from './dom.js';
import { close_dialog, open_dialog } from './modal.js';

export function confirm_reset_vault() {
  const overlay = by_id('reset-confirm-modal');
  const ok = by_id('reset-confirm-ok');
  const cancel = by_id('reset-confirm-cancel');
  return new Promise((resolve) => {
    const finish = (answer) => {
      ok.removeEventListener('click', on_ok);
      cancel.removeEventListener('click', on_cancel);
      overlay.removeEventListener('click', on_backdrop);
      close_dialog(overlay);
      resolve(answer);
    };
    const on_ok = () => finish(true);
    const on_cancel = () => finish(false);
    const on_backdrop = (event) => { if (event.target === overlay) finish(false); };
    ok.addEventListener('click', on_ok);
    cancel.addEventListener('click', on_cancel);
    overlay.addEventListener('click', on_backdrop);
    open_dialog(overlay);
  });
}
