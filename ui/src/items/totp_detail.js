// The authenticator entry's detail: its live code with the time left, Copy code, the star and
// the move to the trash. The secret never reaches the page; the detail is drawn from the list's
// own record.
import * as core from '../frame/command_client.js';
import { el, icon_button } from '../frame/dom.js';
import { run_busy } from '../shared/busy_button.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { lock_epoch } from '../shared/forget.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { toggle_favorite } from '../vault/favorites.js';
import { cuttable_text, delete_row, star_button } from './detail_drawing.js';
import { move_to_trash } from '../vault/item_trash.js';
import { start_totp_poll, stop_totp_poll } from '../detail/totp_poll.js';
import { detail_shows, draw_in_panel } from '../detail/detail_panel.js';

// The sidebar stops the poll through here too.

const KIND = 'totp';
const NO_CODE = '—— ——';

// The code of this moment, not the one on screen, without its grouping blank. A code that arrives after a lock
// is not copied: the lock has cleared the clipboard already, and nothing of the vault goes there while it is locked.
function copy_current_code(id, button) {
  return run_busy('copying_totp_code', button, null, async () => {
    const epoch = lock_epoch();
    let answer;
    try {
      answer = await core.get_totp_code(id);
    } catch {
      if (epoch === lock_epoch()) show_toast('Failed to copy', 'error');
      return;
    }
    if (epoch !== lock_epoch()) return;
    await copy_to_clipboard(String(answer?.code ?? ''));
  });
}

// record: the entry as drawn, so a refused move can draw it again with a running code.
function trash_totp_entry(id, record = state.totp_entries.find((r) => r.id === id)) {
  return move_to_trash(KIND, id, {
    before_delete: stop_totp_poll,
    // the code refreshes again rather than standing still beside an entry that stays
    on_refused: () => { if (record && detail_shows(KIND, id)) render_totp_detail(record); },
  });
}

export function render_totp_detail(entry) {
  stop_totp_poll();
  const code = el('div', { class: 'totp-code-value' }, NO_CODE);
  const fill = el('div', { class: 'totp-progress-fill' });
  const bar = el('div', {
    class: 'totp-progress', role: 'progressbar', 'aria-valuemin': '0', 'aria-valuemax': '30', 'aria-valuenow': '30',
    title: 'Time until code refreshes',
  }, fill);
  const seconds = el('b', { class: 'totp-ttl-val' }, '30s');
  const star = star_button('totp-favorite-btn', entry.favorite === true);
  const copy = icon_button({ id: 'totp-copy-btn', class: 'btn btn-primary totp-copy-btn' }, 'copy', 'Copy code');
  const actions = delete_row('delete-totp-btn');
  const root = el('div', { class: 'totp-detail' },
    el('div', { id: 'detail-totp-header', class: 'detail-item-header detail-totp-header' },
      el('div', { class: 'detail-item-title' },
        cuttable_text('h2', {}, entry.name || 'Untitled'),
        entry.issuer ? cuttable_text('div', { class: 'totp-issuer' }, entry.issuer) : null),
      star),
    el('div', { id: 'totp-code-card', class: 'totp-code-card' },
      el('div', { class: 'totp-code-label' }, 'Current code'), code, copy),
    el('div', { id: 'totp-timer', class: 'totp-timer' },
      bar, el('div', { class: 'totp-ttl' }, 'Next code in ', seconds)),
    actions);

  star.addEventListener('click', () => toggle_favorite(KIND, entry.id, {
    copies: [entry],
    redraw: () => { if (detail_shows(KIND, entry.id)) render_totp_detail(entry); },
  }));
  copy.addEventListener('click', () => copy_current_code(entry.id, copy));
  actions.querySelector('#delete-totp-btn').addEventListener('click', () => trash_totp_entry(entry.id, entry));

  draw_in_panel(KIND, entry.id, '', root);
  start_totp_poll(entry.id, { root, code, seconds, fill, bar });
}
