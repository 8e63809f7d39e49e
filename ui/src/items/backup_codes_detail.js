// The backup-code list's detail: the codes (masked while the vault's setting hides them and
// this list was not revealed), show or hide the used ones, reveal, copy one or all, mark one
// as used, the star and the move to the trash.
import * as core from '../frame/command_client.js';
import { el, icon_button } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import { require_reveal_password } from '../shared/reveal_gate.js';
import { detail_panel, detail_shows, draw_in_panel } from '../detail/detail_panel.js';
import { items_changed } from '../shared/item_events.js';
import { reload_after_change, show_reload_failure } from '../shared/reload_failure.js';
import { toggle_favorite } from '../vault/favorites.js';
import { coerce_backup_codes, unused_codes_text } from './backup_code_list.js';
import { cuttable_text, delete_row, star_button } from './detail_drawing.js';
import { move_to_trash } from '../vault/item_trash.js';

const KIND = 'backupCodes';
const SHOW_USED = 'data-show-used-backup-codes';
const MASKED_CODE = '••••••••';

function redraw(entry) {
  if (detail_shows(KIND, entry.id)) render_backup_codes_detail(entry);
}

// The set whose codes were revealed behind the password to reveal, or null. It is masked again
// when the vault locks (the lock empties the panel; the list is drawn again, masked, after the unlock).
let revealed_codes_id = null;
export const revealed_backup_codes_id = () => revealed_codes_id;
forget_on_lock(() => { revealed_codes_id = null; });

function count_text(codes) {
  const used = codes.filter((c) => c.used).length;
  const count = `${codes.length} ${codes.length === 1 ? 'code' : 'codes'}`;
  return used > 0 ? `${count} (${used} used)` : count;
}

// The one code at index i (in the full list) becomes used at once; the core's refusal puts it
// back, written to the console only.
async function mark_backup_code_used(entry, index) {
  const current = coerce_backup_codes(entry.codes)[index];
  if (!current || current.used) return;
  const kept = entry.codes[index];
  entry.codes[index] = { code: current.code, used: true };
  redraw(entry);
  try {
    await core.mark_backup_code_used(entry.id, index);
  } catch (e) {
    console.warn('Failed to mark backup code as used:', core.failure_text_whole(e));
    entry.codes[index] = kept;
    redraw(entry);
    return;
  }
  if (state.section !== KIND) return;
  const failure = await reload_after_change(() => items_changed('backupCodes'));
  if (failure !== null) show_reload_failure('Marked as used', failure);
}

function trash_backup_code_entry(id) {
  return move_to_trash(KIND, id);
}

function code_row(code, index, number) {
  return el('div', { class: `backup-code-row${code.used ? ' used' : ''}`, 'data-idx': index },
    el('span', { class: 'backup-code-num' }, String(number)),
    el('span', { class: 'backup-code-value' }, code.code),
    icon_button({ class: 'btn-icon copy-backup-code-btn', title: 'Copy', 'data-idx': index }, 'copy'),
    code.used ? null : icon_button({ class: 'btn-icon mark-used-btn', title: 'Mark as used', 'data-idx': index }, 'check'));
}

function masked_row(number) {
  return el('div', { class: 'backup-code-row masked' },
    el('span', { class: 'backup-code-num' }, String(number)),
    el('span', { class: 'backup-code-value' }, MASKED_CODE));
}

function reveal_button(revealed) {
  return revealed
    ? icon_button({ id: 'backup-codes-hide-btn', class: 'btn btn-icon-only', title: 'Hide codes' }, 'eyeOff')
    : icon_button({ id: 'backup-codes-reveal-btn', class: 'btn btn-icon-only', title: 'Reveal codes' }, 'eye');
}

export function render_backup_codes_detail(entry) {
  const codes = coerce_backup_codes(entry.codes);
  const show_used = detail_panel().getAttribute(SHOW_USED) !== 'false';
  const masked = state.hide_backup_codes && revealed_codes_id !== entry.id;
  const shown = codes.map((code, index) => ({ code, index })).filter(({ code }) => show_used || !code.used);

  const star = star_button('backupcode-favorite-btn', entry.favorite === true);
  const toggle = el('input', { type: 'checkbox', id: 'backup-show-used-toggle', checked: show_used });
  const can_reveal = state.hide_backup_codes && codes.length > 0;
  const reveal = can_reveal ? reveal_button(!masked) : null;
  const copy_all = masked ? null : icon_button({ id: 'backup-copy-all-btn', class: 'btn' }, 'copy', 'Copy all');
  const list = el('div', { id: 'backup-codes-list', class: 'backup-codes-list' },
    shown.map(({ code, index }, n) => (masked ? masked_row(n + 1) : code_row(code, index, n + 1))));
  const actions = delete_row('delete-backupcode-btn');
  const root = el('div', { class: 'backup-detail' },
    el('div', { id: 'detail-backup-header', class: 'detail-item-header detail-backup-header' },
      el('div', { class: 'detail-item-title' },
        cuttable_text('h2', {}, entry.name || 'Untitled'),
        el('div', { id: 'detail-backup-meta', class: 'detail-backup-meta' },
          entry.issuer ? cuttable_text('span', { class: 'totp-issuer' }, entry.issuer) : null,
          el('span', { id: 'backup-count-badge', class: 'backup-count-badge' }, count_text(codes)))),
      star),
    el('div', { id: 'backup-code-actions', class: 'backup-code-actions' },
      el('label', { id: 'backup-toggle-used', class: 'backup-toggle-used' }, toggle, 'Show used codes'),
      reveal, copy_all),
    list,
    actions);

  toggle.addEventListener('change', () => {
    detail_panel().setAttribute(SHOW_USED, toggle.checked ? 'true' : 'false');
    redraw(entry);
  });
  reveal?.addEventListener('click', () => {
    if (!masked) {
      revealed_codes_id = null;
      redraw(entry);
      return;
    }
    const epoch = lock_epoch();
    require_reveal_password(() => {
      if (epoch !== lock_epoch()) return;
      revealed_codes_id = entry.id;
      redraw(entry);
    });
  });
  copy_all?.addEventListener('click', () => {
    const text = unused_codes_text(entry.codes);
    if (text !== '') copy_to_clipboard(text);
  });
  list.addEventListener('click', (event) => {
    const button = event.target.closest?.('button[data-idx]');
    if (!button) return;
    const index = Number(button.getAttribute('data-idx'));
    if (button.classList.contains('copy-backup-code-btn')) copy_to_clipboard(codes[index]?.code ?? '');
    else if (button.classList.contains('mark-used-btn')) mark_backup_code_used(entry, index);
  });
  star.addEventListener('click', () => toggle_favorite(KIND, entry.id, { copies: [entry], redraw: () => redraw(entry) }));
  actions.querySelector('#delete-backupcode-btn').addEventListener('click', () => trash_backup_code_entry(entry.id));

  draw_in_panel(KIND, entry.id, entry.id, root);
}
