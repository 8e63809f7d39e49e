// The login entry's detail view: its fields, and the buttons that take values out of the vault
// (copy, a timed reveal, opening the URL), mark it as a favourite, edit it or move it to the trash.
// Values are never read back from the screen: the buttons act on the view's record, and whether
// the password shows is the view's own state.
import * as core from '../frame/command_client.js';
import { el, titled_icon_button } from '../frame/dom.js';
import { replace_keeping_focus } from '../frame/focus_replacement.js';
import { open_url, url_to_open } from '../frame/host_bridge.js';
import { translate } from '../frame/i18n.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { copy_locked_text, has_text } from '../frame/text.js';
import { show_toast } from '../shared/toast.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import { password_strength } from '../shared/password_strength.js';
import { require_reveal_password } from '../shared/reveal_gate.js';
import { entry_detail_cache } from '../detail/detail_caches.js';
import { clear_detail_state, detail_panel } from '../detail/detail_panel.js';
import { set_shown_entry_view, shown_entry, shown_entry_view } from '../detail/shown_entry.js';
import { render_entry_list } from '../vault/lists.js';
import { move_to_trash } from '../vault/item_trash.js';
import { toggle_favorite } from '../vault/favorites.js';
import { render_attachment_list } from './attachment_list.js';
import { cuttable_text } from './detail_drawing.js';
import { open_entry_editor_for_edit } from './entry_editor.js';

// The same eight discs whatever the password's length.
const PASSWORD_MASK = '••••••••';
const EMPTY_VALUE = '—';

// A view drawn from the list record (partial) only holds a placeholder password.
const knows_password = (record) => !record.partial && has_text(record.password);

function strength_badge_kind(password) {
  const { level } = password_strength(password);
  if (level >= 4) return { kind: 'strong', key: 'setup.strengthStrong' };
  if (level === 3) return { kind: 'good', key: 'setup.strengthGood' };
  if (level === 2) return { kind: 'fair', key: 'setup.strengthFair' };
  return { kind: 'weak', key: 'setup.strengthWeak' };
}

function strength_badge(password) {
  const { kind, key } = strength_badge_kind(password);
  return el('span', { class: `pwd-strength pwd-strength-${kind}` }, translate(key));
}

function field_row(label_key, value_box, extra_class = '') {
  return el('div', { class: `detail-field${extra_class ? ` ${extra_class}` : ''}` },
    el('label', {}, translate(label_key)), value_box);
}

// A one-line value, whole on hover.
function text_value(text) {
  return has_text(text) ? cuttable_text('span', { class: 'value-text' }, text) : el('span', { class: 'value-text' }, EMPTY_VALUE);
}

// ---- the password row's state ----

function set_password_shown(view, shown) {
  view.shown = shown;
  view.display.textContent = shown ? view.record.password : (has_text(view.record.password) ? PASSWORD_MASK : EMPTY_VALUE);
  view.value_box.classList.toggle('masked', !shown);
  // "—" for no password stays readable: the mask's discs are for a password only
  view.display.classList.toggle('value-empty', !has_text(view.record.password));
}

// Masks a revealed password again after the vault's reveal time.
let remask_timer = null;
export const password_remask_pending = () => remask_timer !== null;

function cancel_remask() {
  if (remask_timer !== null) clearTimeout(remask_timer);
  remask_timer = null;
}

// The row the reveal was started from is the one masked again, even when the panel has been
// drawn anew since (it is then no longer shown).
function reveal(view) {
  set_password_shown(view, true);
  cancel_remask();
  remask_timer = setTimeout(() => {
    remask_timer = null;
    set_password_shown(view, false);
  }, state.reveal_timeout_ms);
}

// A lock empties the panel; the view, with the password its record holds, is let go where it
// is kept (shown_entry.js), whichever of the two forgets first.
forget_on_lock(cancel_remask);

// ---- the full record behind a partial view ----

function is_current(view) {
  return shown_entry_view() === view && view.value_box.isConnected;
}

function upgrade_view(view, full) {
  view.record = { ...full, favorite: view.record.favorite };
  set_password_shown(view, false);
  if (knows_password(view.record)) view.actions.before(strength_badge(view.record.password));
}

// What needs the password waits for the full record (cached, else asked for) and then acts on
// the view of that entry shown at that moment; the placeholder is never used.
async function with_full_record(view, act) {
  if (!view.record.partial) {
    act(view);
    return;
  }
  const id = view.record.id;
  const epoch = lock_epoch();
  let full = entry_detail_cache.get(id);
  if (!full) {
    try {
      full = await core.get_entry(id);
    } catch (error) {
      if (epoch === lock_epoch()) show_toast(core.failure_text(error) || 'Could not load entry.', 'error');
      return;
    }
  }
  const current = shown_entry_view();
  if (!full || epoch !== lock_epoch() || !current || current.record.id !== id || !is_current(current)) return;
  if (current.record.partial) upgrade_view(current, full);
  act(current);
}

// ---- the buttons ----

function mark_used(id) {
  const listed = state.entries.find((record) => record.id === id);
  if (listed) listed.last_used_at = new Date().toISOString();
  if (state.section === 'entries') render_entry_list();
  core.touch_entry_used(id).catch(() => {});
}

async function copy_and_mark(id, value) {
  await copy_to_clipboard(value);
  mark_used(id);
}

function copy_username(view) {
  if (has_text(view.record.username)) copy_and_mark(view.record.id, view.record.username);
}

// With a password to reveal set, a masked password is not copied: the user reveals it first.
function copy_password(view) {
  with_full_record(view, (shown_view) => {
    const { password, id } = shown_view.record;
    if (!has_text(password)) return;
    if (state.has_view_password && !shown_view.shown) {
      show_toast(copy_locked_text(), 'error');
      return;
    }
    copy_and_mark(id, password);
  });
}

function toggle_reveal(view) {
  with_full_record(view, (shown_view) => {
    if (!has_text(shown_view.record.password)) return;
    if (shown_view.shown) {
      cancel_remask();
      set_password_shown(shown_view, false);
      return;
    }
    require_reveal_password(() => reveal(shown_view));
  });
}

async function open_in_browser(button) {
  const text = button.getAttribute('data-url') ?? '';
  if (text === '') return;
  try {
    await open_url(url_to_open(text));
  } catch (error) {
    show_toast(core.failure_text_whole(error) || 'Failed to open URL', 'error');
  }
}

// The detail is drawn again while it still shows this entry.
function toggle_entry_favorite(view) {
  const { id } = view.record;
  return toggle_favorite('entries', id, {
    redraw: () => {
      const shown = shown_entry();
      if (shown?.id === id && detail_panel().getAttribute('data-entry-id') === id) render_entry_detail(shown);
    },
  });
}

function edit(view) {
  with_full_record(view, (shown_view) => open_entry_editor_for_edit(shown_view.record));
}

// ---- drawing ----

function on_click(button, handler) {
  button.addEventListener('click', () => handler(button));
  return button;
}

function header(entry) {
  const icon = state.allowed_icons.includes(entry.icon) ? entry.icon : 'key';
  return el('div', { class: 'detail-entry-header' },
    el('div', { class: 'icon icon-entry icon-entry-detail' }, el('span', { 'data-icon': icon })),
    cuttable_text('h2', {}, has_text(entry.title) ? entry.title : translate('common.untitled')));
}

function username_row(view) {
  const copy = on_click(titled_icon_button('copy-btn', translate('contextMenu.copyUsername'), 'copy', { 'data-kind': 'username' }),
    () => copy_username(view));
  return field_row('entry.username', el('div', { class: 'value' }, text_value(view.record.username), el('div', { class: 'actions' }, copy)));
}

function password_row(view) {
  const { record } = view;
  view.display = el('span', { class: 'pwd-display' });
  view.actions = el('div', { class: 'actions' },
    on_click(titled_icon_button('copy-btn', translate('contextMenu.copyPassword'), 'copy', { 'data-kind': 'password' }),
      () => copy_password(view)),
    on_click(titled_icon_button('reveal-btn', translate('detail.revealPassword'), 'eye'), () => toggle_reveal(view)));
  view.value_box = el('div', { class: 'value masked' }, view.display,
    knows_password(record) ? strength_badge(record.password) : null, view.actions);
  set_password_shown(view, false);
  return field_row('entry.password', view.value_box, 'detail-password');
}

function url_row(url) {
  const open_button = has_text(url)
    ? on_click(titled_icon_button('open-url-btn', translate('detail.openInBrowser'), 'external', { 'data-url': url }), open_in_browser)
    : null;
  return field_row('entry.url', el('div', { class: 'value' }, text_value(url), el('div', { class: 'actions' }, open_button)));
}

// Notes wrap and show whole: they need no tooltip.
function notes_row(notes) {
  return has_text(notes) ? field_row('entry.notes', el('div', { class: 'value value-notes' }, el('span', { class: 'value-text' }, notes))) : null;
}

function panel_button(id, icon, label_key, handler) {
  return on_click(el('button', { type: 'button', id, class: 'btn' }, el('span', { 'data-icon': icon }),
    el('span', {}, translate(label_key))), handler);
}

function button_row(view) {
  return el('div', { class: 'panel-actions' },
    panel_button('entry-favorite-btn', 'star', view.record.favorite ? 'entry.unfavorite' : 'entry.favorite', () => toggle_entry_favorite(view)),
    panel_button('edit-entry-btn', 'edit', 'common.edit', () => edit(view)),
    panel_button('delete-entry-btn', 'trash', 'common.delete', () => move_to_trash('entries', view.record.id)));
}

// attachments: an array of attachment records, a pending list_attachments answer, or absent
// (the attachment list then asks for it).
export function render_entry_detail(entry, attachments) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.setAttribute('data-entry-id', entry.id);
  const view = { record: entry, shown: false };
  // Filled by the attachment list; the view only leaves it room.
  const attachments_mount = el('div', { id: 'detail-attachments-wrap', class: 'detail-field detail-attachments-wrap' });
  replace_keeping_focus(panel, el('div', { class: 'detail-entry' },
    header(entry), username_row(view), password_row(view), url_row(entry.url), notes_row(entry.notes),
    attachments_mount, button_row(view)));
  set_shown_entry_view(view);
  inject_icons(panel);
  render_attachment_list(entry.id, attachments, attachments_mount);
}
