// Which records a search text keeps: those in which the lower-cased text occurs in one of the
// kind's lower-cased fields. The text is not trimmed, so leading blanks must match too.
//
// Lower-casing every field of every record on each keystroke would be most of a search's cost
// in a large vault, so the lowered fields of each record are kept, joined into one text; they
// are made again only when one of the searched fields no longer holds the value they were
// made from. The joint is a character no one types into the search box, so a match never spans
// two fields; nor is it a letter or a mark, so lower-casing the joined text lowers each field
// as it would alone (a final sigma stays final).

import { item_display_name } from './item_kinds.js';

const JOINT = '\u0000';
// record -> [kind, lowered text, the searched fields' values it was made from...]: one small
// array per record (a vault of ten thousand logins keeps ten thousand), in a side table, so
// that the records keep the shape the core's answer gave them (adding a property to ten
// thousand records slows every later read).
const lowered = new WeakMap();

const text_of = (value) => (value === undefined || value === null ? '' : String(value));

function custom_field_texts(fields) {
  return Array.isArray(fields) ? fields.map((field) => `${text_of(field?.name)} ${text_of(field?.value)}`) : [];
}

// Per kind: whether a kept array is still current (the searched fields hold the values it was
// made from), the array kept for a lowered text (an array literal, so of its exact size), and
// the texts that are searched.
const SEARCHED = {
  entries: {
    same: (kept, r) => kept[2] === r.title && kept[3] === r.username && kept[4] === r.url && kept[5] === r.notes
      && kept[6] === r.custom_fields,
    keep: (kind, text, r) => [kind, text, r.title, r.username, r.url, r.notes, r.custom_fields],
    texts: (r) => [r.title, r.username, r.url, r.notes, ...custom_field_texts(r.custom_fields)],
  },
  textFiles: {
    same: (kept, r) => kept[2] === r.title && kept[3] === r.content,
    keep: (kind, text, r) => [kind, text, r.title, r.content],
    texts: (r) => [r.title, r.content],
  },
  totp: {
    same: (kept, r) => kept[2] === r.name && kept[3] === r.issuer,
    keep: (kind, text, r) => [kind, text, r.name, r.issuer],
    texts: (r) => [r.name, r.issuer],
  },
  cards: {
    same: (kept, r) => kept[2] === r.name && kept[3] === r.cardholder_name && kept[4] === r.brand && kept[5] === r.number_masked,
    keep: (kind, text, r) => [kind, text, r.name, r.cardholder_name, r.brand, r.number_masked],
    texts: (r) => [r.name, r.cardholder_name, r.brand, r.number_masked],
  },
};
SEARCHED.backupCodes = SEARCHED.totp;
// Favourites are found by the name their row shows, and by nothing else.
SEARCHED.favorites = {
  same: (kept, r) => kept[2] === r.title && kept[3] === r.name,
  keep: (kind, text, r) => [kind, text, r.title, r.name],
  texts: (r) => [item_display_name(r)],
};

function lowered_text(kind, record) {
  const searched = SEARCHED[kind];
  const kept = lowered.get(record);
  if (kept && kept[0] === kind && searched.same(kept, record)) return kept[1];
  const text = searched.texts(record).map(text_of).join(JOINT).toLowerCase();
  lowered.set(record, searched.keep(kind, text, record));
  return text;
}

export function matches_search(kind, record, q) {
  if (q === '') return true;
  if (q.includes(JOINT)) {
    return SEARCHED[kind].texts(record).some((t) => text_of(t).toLowerCase().includes(q));
  }
  return lowered_text(kind, record).includes(q);
}

// A new array of the records the text keeps, in their order.
export function filter_by_search(kind, records, q) {
  if (q === '') return [...records];
  return records.filter((record) => matches_search(kind, record, q));
}

// Makes the lowered texts of a list that just arrived, so that the first keystroke of a search
// finds them ready. For ten thousand logins that takes as long as drawing the list, so it waits
// until the frame that shows the list has been produced (a timer queued from the next animation
// frame), and then for the tasks that were waiting on that frame: a plain timer would run before
// the frame and hold the list back. A hidden window draws no frame; a search then makes the
// texts it needs itself.
export function prepare_search(kind, records) {
  if (!SEARCHED[kind] || records.length === 0) return;
  const make = () => {
    for (const record of records) if (record && typeof record === 'object') lowered_text(kind, record);
  };
  requestAnimationFrame(() => setTimeout(() => setTimeout(make, 0), 0));
}
