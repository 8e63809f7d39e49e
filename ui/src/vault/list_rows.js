// One row of the list column per item: its icon tile, title, subtitle and star, and what a
// click, the star, the drag handle and the pointer do on it. Every text is set as text.
import { el } from '../frame/dom.js';
import { icon_element } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { forget_on_lock } from '../shared/forget.js';
import { mask_cardholder } from '../detail/card_masks.js';
import { days_until_expiry, expiry_notice_text } from '../detail/card_expiry.js';
import { dragged_entry_id, start_entry_drag } from './entry_drag.js';
import { cancel_entry_prefetch, prefetch_entry } from './entry_prefetch.js';
import { toggle_list_favorite } from './favorites.js';
import { ITEM_KINDS, item_display_name } from './item_kinds.js';
import { open_favorite_row, select_entry, select_item } from './selection.js';

const NOTE_PREVIEW_CHARS = 60;

// Any value worth showing: numbers count, an empty string does not.
const is_filled = (value) => value !== undefined && value !== null && value !== '';

const classes = (...names) => names.filter(Boolean).join(' ');

// One SVG per icon name, copied into every row: copying a finished node is much cheaper than
// building it again, and a search redraws the rows on every keystroke.
const icon_originals = new Map();

function icon_copy(name) {
  if (!icon_originals.has(name)) icon_originals.set(name, icon_element(name));
  return icon_originals.get(name)?.cloneNode(true) ?? null;
}

// The icon's SVG goes in at once, as inject_icons would put it, so drawing a row needs no
// second pass over the list.
export function icon_box(class_names, name) {
  const box = el('div', { class: `${class_names} icon-injected`, 'data-icon': name });
  const svg = icon_copy(name);
  if (svg) box.appendChild(svg);
  return box;
}

function allowed_icon(name, fallback) {
  return typeof name === 'string' && state.allowed_icons.includes(name) ? name : fallback;
}

// The title, which a narrow column cuts with an ellipsis, shows whole on hover (it is a name, never a
// secret); the subtitle may hold a mask and gets no such text.
function text_block(title, ...subtitle) {
  return el('div', { class: 'entry-item-info' },
    el('div', { class: 'entry-item-title', title }, title),
    el('div', { class: 'entry-item-subtitle' }, ...subtitle));
}

function star_button(active, attributes, on_press) {
  const button = el('button', {
    type: 'button', class: classes('entry-star-btn', active && 'active'), title: active ? 'Unfavorite' : 'Favorite',
    'aria-pressed': active ? 'true' : 'false', ...attributes,
  }, icon_box('entry-star-icon', 'star'));
  button.addEventListener('click', on_press);
  return button;
}

// A click on the row selects it, unless it landed on the star or the drag handle.
function on_row_click(row, select) {
  row.addEventListener('click', (event) => {
    if (event.target.closest?.('.entry-star-btn, .entry-item-drag-handle')) return;
    select();
  });
}

// ---- login entries ----

function entry_subtitle(entry) {
  if (is_filled(entry.username)) return String(entry.username);
  if (is_filled(entry.url)) return String(entry.url);
  return '—';
}

export function login_row(entry) {
  const { id } = entry;
  const handle = el('span', { class: 'entry-item-drag-handle', title: 'Drag to reorder', 'aria-label': 'Drag to reorder' });
  const row = el('div', {
    class: classes('entry-item', state.selected_entry_id === id && 'selected', dragged_entry_id() === id && 'entry-item-dragging'),
    'data-id': id, title: 'Drag handle to reorder',
  },
  handle,
  icon_box('icon icon-entry', allowed_icon(entry.icon, 'key')),
  text_block(item_display_name(entry), entry_subtitle(entry)),
  star_button(entry.favorite === true, { 'data-id': id }, () => toggle_list_favorite('entries', id)));
  handle.addEventListener('pointerdown', (event) => start_entry_drag(event, id));
  on_row_click(row, () => {
    cancel_entry_prefetch();
    select_entry(id);
  });
  row.addEventListener('mouseenter', () => prefetch_entry(id));
  row.addEventListener('mouseleave', () => cancel_entry_prefetch());
  return row;
}

// ---- the other kinds ----

// A note's row shows the start of its text: a lock takes that away with the rest of the
// note, and the lists are drawn again after the unlock.
forget_on_lock(() => {
  for (const preview of document.querySelectorAll('[data-textfile-id] .entry-item-subtitle')) preview.replaceChildren();
});

// The first 60 characters (not UTF-16 halves of one), and "…" when there is more.
function note_preview(content) {
  if (!is_filled(content)) return '';
  const text = String(content);
  let taken = '';
  let count = 0;
  for (const char of text) {
    if (count === NOTE_PREVIEW_CHARS) return `${taken}…`;
    taken += char;
    count += 1;
  }
  return taken;
}

function backup_subtitle(list) {
  const count = Number(list.code_count) || 0;
  const used = Number(list.used_count) || 0;
  return [
    is_filled(list.issuer) ? `${list.issuer} · ` : '',
    el('span', { class: 'backup-badge' }, String(count)),
    count === 1 ? ' code' : ' codes',
    used > 0 ? ` (${used} used)` : '',
  ];
}

function card_subtitle(card) {
  let text = is_filled(card.number_masked) ? String(card.number_masked) : '••••';
  if (is_filled(card.brand)) text += ` · ${card.brand}`;
  if (is_filled(card.cardholder_name)) text += ` · ${mask_cardholder(card.cardholder_name)}`;
  return text;
}

// The badge closing a card's text block, or null beyond 60 days or without a full expiry.
function card_expiry_badge(card, today) {
  const notice = expiry_notice_text(card, today);
  if (notice === '') return null;
  const expired = days_until_expiry(card, today) < 0;
  return el('span', { class: classes('card-expiry-badge', expired ? 'card-expiry-expired' : 'card-expiry-soon') }, notice);
}

const OTHER_ROWS = {
  textFiles: {
    attribute: 'data-textfile-id', star: 'data-textfile-star', row_class: '', icon_class: 'icon', selected: 'selected_note_id',
    icon: () => 'fileText', subtitle: (r) => [note_preview(r.content)],
  },
  totp: {
    attribute: 'data-totp-id', star: 'data-totp-star', row_class: 'entry-item-totp', icon_class: 'icon icon-totp',
    selected: 'selected_totp_id', icon: () => 'totp', subtitle: (r) => [is_filled(r.issuer) ? String(r.issuer) : '2FA'],
  },
  backupCodes: {
    attribute: 'data-backupcode-id', star: 'data-backupcode-star', row_class: 'entry-item-backup', icon_class: 'icon icon-backup',
    selected: 'selected_backup_code_id', icon: () => 'backup', subtitle: backup_subtitle,
  },
  cards: {
    attribute: 'data-card-id', star: 'data-card-star', row_class: 'entry-item-card', icon_class: 'icon icon-card',
    selected: 'selected_card_id', icon: (r) => allowed_icon(r.icon, 'credit'), subtitle: (r) => [card_subtitle(r)],
  },
};

// A row builder for one drawing of a kind's list (today fixed for every card badge in it).
export function item_row_builder(kind, today = new Date()) {
  const rows_of_kind = OTHER_ROWS[kind];
  return (record) => {
    const { id } = record;
    const info = text_block(item_display_name(record), ...rows_of_kind.subtitle(record));
    if (kind === 'cards') {
      const badge = card_expiry_badge(record, today);
      if (badge) info.appendChild(badge);
    }
    const row = el('div', {
      class: classes('entry-item', rows_of_kind.row_class, state[rows_of_kind.selected] === id && 'selected'), [rows_of_kind.attribute]: id,
    },
    icon_box(rows_of_kind.icon_class, rows_of_kind.icon(record)),
    info,
    star_button(record.favorite === true, { [rows_of_kind.star]: id }, () => toggle_list_favorite(kind, id)));
    on_row_click(row, () => select_item(kind, id));
    return row;
  };
}

// ---- favourites ----

const FAVORITE_ICONS = { entries: 'list', textFiles: 'fileText', totp: 'totp', backupCodes: 'backup', cards: 'credit' };

export function favorite_row({ kind, record }) {
  const { id } = record;
  const selected = state.selected_favorite_kind === kind && state.selected_favorite_id === id;
  const attributes = { 'data-favorite-type': kind, 'data-favorite-id': id };
  const row = el('div', { class: classes('entry-item', selected && 'selected'), ...attributes },
    icon_box('icon', FAVORITE_ICONS[kind]),
    text_block(item_display_name(record), ITEM_KINDS[kind].label),
    star_button(true, attributes, () => toggle_list_favorite(kind, id)));
  on_row_click(row, () => open_favorite_row(kind, id));
  return row;
}
