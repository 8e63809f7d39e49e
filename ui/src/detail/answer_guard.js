// Answers of the core arrive in any order. One asked for the detail panel is drawn (or cached)
// only while the vault has not been locked since, its section still shows and its item is
// still the selected one of its kind (for the favourites list: still the selected favourite).
import { state } from '../frame/state.js';
import { lock_epoch } from '../shared/forget.js';

const SELECTED_FIELD = {
  entries: 'selected_entry_id',
  textFiles: 'selected_note_id',
  totp: 'selected_totp_id',
  backupCodes: 'selected_backup_code_id',
  cards: 'selected_card_id',
};

export function selected_id(kind) {
  return state[SELECTED_FIELD[kind]] ?? null;
}

export function set_selected_id(kind, id) {
  state[SELECTED_FIELD[kind]] = id;
}

// Taken when the question is asked; still_wanted(ticket) when the answer arrives.
export function detail_ticket(kind, id) {
  return { epoch: lock_epoch(), section: state.section, kind, id };
}

export function still_wanted(ticket) {
  if (ticket.epoch !== lock_epoch() || state.section !== ticket.section) return false;
  if (ticket.section === 'favorites') {
    return state.selected_favorite_kind === ticket.kind && state.selected_favorite_id === ticket.id;
  }
  return selected_id(ticket.kind) === ticket.id;
}

// Not bound to a selection: only that no lock came in between (list reloads, editors' saves).
export function epoch_ticket() {
  return { epoch: lock_epoch() };
}

export function epoch_unchanged(ticket) {
  return ticket.epoch === lock_epoch();
}
