// FrontEndState: what several of the page's modules share (the item lists, the section, the
// selection, the settings' mirror). It lives as long as the page and is never written to
// storage. What only one module needs (its timers, busy flags, openings) is that module's own.
import { seconds_setting_ms } from './setting_defaults.js';

// The icon names offered while the core's own list has not answered.
const FALLBACK_ICONS = Object.freeze([
  'key', 'lock', 'globe', 'mail', 'credit', 'shopping', 'social', 'game', 'wifi', 'cloud', 'server', 'code',
  'folder', 'fileText', 'shield', 'briefcase', 'home', 'work', 'music', 'camera', 'link', 'box', 'star', 'heart',
  'template',
]);

// The order the login and card lists start in.
export const FIRST_SORT = 'name_asc';

export const state = {
  // item lists
  entries: [],
  folders: [],
  text_files: [],
  totp_entries: [],
  backup_code_entries: [],
  cards: [],
  // navigation
  section: 'entries',
  folder_filter: null,
  // selection
  selected_entry_id: null,
  selected_note_id: null,
  selected_totp_id: null,
  selected_backup_code_id: null,
  selected_card_id: null,
  selected_favorite_kind: null,
  selected_favorite_id: null,
  // sorting
  entry_sort: FIRST_SORT,
  card_sort: FIRST_SORT,
  // settings mirror
  lock_timeout_ms: seconds_setting_ms(null, 'lock_timeout_secs'),
  clipboard_clear_ms: seconds_setting_ms(null, 'clipboard_clear_secs'),
  reveal_timeout_ms: seconds_setting_ms(null, 'reveal_timeout_secs'),
  lock_on_minimize: false,
  lock_on_blur: false,
  has_view_password: false,
  remember_view_password: false,
  hide_backup_codes: false,
  // icons
  allowed_icons: [...FALLBACK_ICONS],
  // viewers
  note_view_text: '',
  note_find_index: 0,
  viewed_note: null,
};
