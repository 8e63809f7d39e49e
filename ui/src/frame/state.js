// FrontEndState: the page's one record of state. It lives as long as the page and is never
// written to storage; every other module reads and changes it through this export.

// The icon names offered while the core's own list has not answered.
const FALLBACK_ICONS = Object.freeze([
  'key', 'lock', 'globe', 'mail', 'credit', 'shopping', 'social', 'game', 'wifi', 'cloud', 'server', 'code',
  'folder', 'fileText', 'shield', 'briefcase', 'home', 'work', 'music', 'camera', 'link', 'box', 'star', 'heart',
  'template',
]);

// How long a verified password to reveal is remembered, when the user asked for that.
export const REVEAL_REMEMBER_MS = 1_800_000;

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
  entry_sort: 'name_asc',
  card_sort: 'name_asc',
  // settings mirror
  lock_timeout_ms: 300_000,
  clipboard_clear_ms: 30_000,
  reveal_timeout_ms: 5_000,
  lock_on_minimize: false,
  lock_on_blur: false,
  has_view_password: false,
  remember_view_password: false,
  hide_backup_codes: false,
  // reveal gate
  pending_reveal_action: null,
  reveal_prompt_mode: 'reveal',
  last_reveal_verification: null,
  revealed_backup_codes_id: null,
  // timers
  auto_lock_timer: null,
  last_activity_rearm: 0,
  clipboard_clear_timer: null,
  password_remask_timer: null,
  generator_hide_timer: null,
  card_reveal_timers: [null, null, null, null],
  totp_poll: null,
  toast_timer: null,
  prefetch_timer: null,
  prefetch_entry_id: null,
  // list column: the login drag going on ({ id } of the dragged entry) and the login record
  // whose detail was drawn last (it may hold a password; forgotten on lock)
  entry_drag: null,
  entry_detail_record: null,
  // busy flags
  unlocking: false,
  creating_vault: false,
  saving_entry: false,
  saving_note: false,
  saving_card: false,
  adding_totp: false,
  adding_backup_codes: false,
  changing_master_password: false,
  // attachments and the password to reveal: one add, one delete, one verification, one set
  // and one removal at a time (a row's view or download is guarded by its own row)
  adding_attachment: false,
  deleting_attachment: false,
  verifying_view_password: false,
  setting_view_password: false,
  removing_view_password: false,
  // icons
  allowed_icons: [...FALLBACK_ICONS],
  // menus
  context_menu_entry_id: null,
  context_menu_folder_id: null,
  // viewers
  note_view_text: '',
  note_find_index: 0,
  viewed_note: null,
  viewer_blob_url: null,
  // authenticator, backup-code and card views
  card_editor_opening: 0, // counts editor openings: a late get_card answer fills only its own
  card_editor_loaded: null, // the card the editor was filled from: an emptied field clears only what it held
  copying_totp_code: false, // busy flag of Copy code
  // native file dialogs of the program currently open
  native_dialogs_open: 0,
  // login detail view and entry editor
  entry_view: null, // the login view in the panel: its record and password row, or null
  entry_editor_opening: 0, // counts the editor's openings and closings; late answers compare it
  generating_password: false,
  moving_to_trash: false, // one move of an item to the trash at a time
  // notes: a file being read into the editor, one at a time
  importing_note: false,
  // settings, security proof and master-password change
  settings_opening: 0, // counts the settings dialog's openings and closings; late answers compare it
  settings_form_loaded: false, // the open form holds the vault's settings, so closing may save it
  settings_save: null, // the save still in flight (a promise that never rejects), or null
  saving_settings: false,
  running_vault_proof: false,
  // sidebar folders: their create and rename calls run one at a time
  creating_section: false,
  saving_section: false,
  // export, import and erase: each run at most once at a time (a second press must never
  // export, import or erase twice)
  exporting_to_clipboard: false,
  exporting_to_file: false,
  reading_import_file: false,
  importing_entries: false,
  erasing_vault: false,
};
