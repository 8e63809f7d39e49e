// Which records a search text keeps: those in which the lower-cased text occurs in one of the
// kind's lower-cased fields. The text is not trimmed, so leading blanks must match too.
//
// Lower-casing every field of every record on each keystroke would be most of a search's cost
// in a large vault, so the lowered fields of each record are kept, joined into one text; they
// are made again only when one of the searched fields no longer holds the value they were
// made from. The joint is a character no one types into the search box, so a match never spans
// two fields.

import { item_display_name } from './item_kinds.js';

const JOINT = '\u0000';
// record -> { kind, sources, text }; a side table, so that the records keep the shape the
// core's answer gave them (adding a property to ten thousand records slows every later read).
const lowered = new WeakMap();

const text_of = (value) => (value === undefined || value === null ? '' : String(value));

function custom_field_texts(fields) {
  return Array.isArray(fields) ? fields.map((field) => `${text_of(field?.name)} ${text_of(field?.value)}`) : [];
}

// Per kind: the searched fields' values (compared to see whether the lowered text is current)
// and the texts that are searched.
const SEARCHED = {
  entries: {
    same: (kept, r) => kept[0] === r.title && kept[1] === r.username && kept[2] === r.url && kept[3] === r.notes
      && kept[4] === r.custom_fields,
    sources: (r) => [r.title, r.username, r.url, r.notes, r.custom_fields],
    texts: (r) => [r.title, r.username, r.url, r.notes, ...custom_field_texts(r.custom_fields)],
  },
  textFiles: {
    same: (kept, r) => kept[0] === r.title && kept[1] === r.content,
    sources: (r) => [r.title, r.content],
    texts: (r) => [r.title, r.content],
  },
  totp: {
    same: (kept, r) => kept[0] === r.name && kept[1] === r.issuer,
    sources: (r) => [r.name, r.issuer],
    texts: (r) => [r.name, r.issuer],
  },
  cards: {
    same: (kept, r) => kept[0] === r.name && kept[1] === r.cardholder_name && kept[2] === r.brand && kept[3] === r.number_masked,
    sources: (r) => [r.name, r.cardholder_name, r.brand, r.number_masked],
    texts: (r) => [r.name, r.cardholder_name, r.brand, r.number_masked],
  },
};
SEARCHED.backupCodes = SEARCHED.totp;
// Favourites are found by the name their row shows, and by nothing else.
SEARCHED.favorites = {
  same: (kept, r) => kept[0] === r.title && kept[1] === r.name,
  sources: (r) => [r.title, r.name],
  texts: (r) => [item_display_name(r)],
};

function lowered_text(kind, record) {
  const searched = SEARCHED[kind];
  const kept = lowered.get(record);
  if (kept && kept.kind === kind && searched.same(kept.sources, record)) return kept.text;
  const text = searched.texts(record).map((t) => text_of(t).toLowerCase()).join(JOINT);
  lowered.set(record, { kind, sources: searched.sources(record), text });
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

// Makes the lowered texts of a list that just arrived, in a task of its own after it has been
// drawn, so that the first keystroke of a search finds them ready.
export function prepare_search(kind, records) {
  if (!SEARCHED[kind] || records.length === 0) return;
  setTimeout(() => {
    for (const record of records) if (record && typeof record === 'object') lowered_text(kind, record);
  }, 0);
}
