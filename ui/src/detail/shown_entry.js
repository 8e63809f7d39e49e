// The login the detail panel shows, held in this one place: its view (the record drawn and the
// password row). The record is a full one from the core, or, before get_entry has answered, a
// partial copy of the login's list record. The selection, the stars, the trash and a language
// change read the shown login from here. It holds a password, so a lock forgets it.
import { forget_on_lock } from '../shared/forget.js';

let view = null;

export const shown_entry_view = () => view;

export const shown_entry = () => view?.record ?? null;

export function set_shown_entry_view(drawn) {
  view = drawn;
}

// A login that went to the trash no longer shows.
export function forget_shown_entry(id) {
  if (view?.record.id === id) view = null;
}

forget_on_lock(() => { view = null; });
