// Which records a search text keeps: those in which the lower-cased text occurs in one of the
// kind's lower-cased fields. The text is not trimmed, so leading blanks must match too.
//
// Lower-casing every field of every record on each keystroke would be most of a search's cost
// in a large vault, so a list's lowered fields are kept: all of them in one text, each record's
// fields joined and the records one after another, with where each record's part begins. One
// text is compact (a small lowered text for each of ten thousand records, and the table that
// found them, took several times the memory), and one search of it finds every record that
// holds the search text. A record's part is used while its searched fields still hold the
// values it was made from; a record changed since, or not in the kept list, is lowered as it is
// searched, and the text is made again when they are most of what is searched.
//
// The joint between fields and between records is a character no one types into the search
// box, so a match never spans two fields; nor is it a letter or a mark, so lower-casing each
// record's fields joined lowers each field as it would alone (a final sigma stays final).

import { forget_on_erase } from '../shared/forget.js';
import { item_display_name } from './item_kinds.js';

const JOINT = '\u0000';

const text_of = (value) => (value === undefined || value === null ? '' : String(value));

function custom_field_texts(fields) {
  return Array.isArray(fields) ? fields.map((field) => `${text_of(field?.name)} ${text_of(field?.value)}`) : [];
}

// Per kind: the values a kept part was made from (how many, keeping them, and whether a record
// still holds them, read field by field: a keystroke checks every record), and the texts that
// are searched.
const SEARCHED = {
  entries: {
    size: 5,
    keep: (values, r) => values.push(r.title, r.username, r.url, r.notes, r.custom_fields),
    same: (values, i, r) => values[i] === r.title && values[i + 1] === r.username && values[i + 2] === r.url
      && values[i + 3] === r.notes && values[i + 4] === r.custom_fields,
    texts: (r) => [r.title, r.username, r.url, r.notes, ...custom_field_texts(r.custom_fields)],
  },
  textFiles: {
    size: 2,
    keep: (values, r) => values.push(r.title, r.content),
    same: (values, i, r) => values[i] === r.title && values[i + 1] === r.content,
    texts: (r) => [r.title, r.content],
  },
  totp: {
    size: 2,
    keep: (values, r) => values.push(r.name, r.issuer),
    same: (values, i, r) => values[i] === r.name && values[i + 1] === r.issuer,
    texts: (r) => [r.name, r.issuer],
  },
  cards: {
    size: 4,
    keep: (values, r) => values.push(r.name, r.cardholder_name, r.brand, r.number_masked),
    same: (values, i, r) => values[i] === r.name && values[i + 1] === r.cardholder_name && values[i + 2] === r.brand
      && values[i + 3] === r.number_masked,
    texts: (r) => [r.name, r.cardholder_name, r.brand, r.number_masked],
  },
};
SEARCHED.backupCodes = SEARCHED.totp;
// Favourites are few and found by the name their row shows, and by nothing else: they are
// searched as they are, without a kept text.
SEARCHED.favorites = { texts: (r) => [item_display_name(r)] };

const is_record = (value) => value !== null && typeof value === 'object';

// The text `q` occurs in one of the record's searched fields, lowered.
export function matches_search(kind, record, q) {
  if (q === '') return true;
  return SEARCHED[kind].texts(record).some((t) => text_of(t).toLowerCase().includes(q));
}

// kind -> the kept lowered text of the kind's list:
//   text    every record's lowered fields, a joint between two records
//   starts  where each record's part begins in it (one more at its end)
//   number  record -> its place in the list
//   values  the searched fields' values each part was made from, record after record
const kept = new Map();
// The lists stay while the vault is locked, and so do their texts; an erased vault's go with its lists.
forget_on_erase(() => kept.clear());

function keep_search_text(kind, records) {
  const { size, keep, texts } = SEARCHED[kind];
  const starts = new Int32Array(records.length + 1);
  const number = new Map();
  const values = [];
  const parts = [];
  let at = 0;
  for (let i = 0; i < records.length; i += 1) {
    const record = records[i];
    const usable = is_record(record);
    // lowered one by one: a lowered text can be longer than the text it was made from
    const part = usable ? texts(record).map(text_of).join(JOINT).toLowerCase() : '';
    starts[i] = at;
    at += part.length + 1;
    parts.push(part);
    if (usable) {
      number.set(record, i);
      keep(values, record);
    } else {
      for (let v = 0; v < size; v += 1) values.push(undefined);
    }
  }
  starts[records.length] = at;
  const index = { kind, text: parts.join(JOINT), starts, number, values };
  kept.set(kind, index);
  return index;
}

// Each record's place in the kept text, -1 for one the text has no current part for; null when
// that is most of the records (what is not a record is never found).
function places_in(index, records) {
  const { size, same } = SEARCHED[index.kind];
  const places = new Int32Array(records.length);
  let missing = 0;
  for (let j = 0; j < records.length; j += 1) {
    const record = records[j];
    const i = is_record(record) ? index.number.get(record) : undefined;
    if (i !== undefined && same(index.values, i * size, record)) {
      places[j] = i;
    } else {
      places[j] = -1;
      if (is_record(record)) missing += 1;
    }
  }
  return missing * 2 <= records.length ? places : null;
}

// The kind's kept text and each record's place in it; the text is made again from `records` when
// it has no current part for most of them.
function search_text_for(kind, records) {
  const index = kept.get(kind);
  const places = index && places_in(index, records);
  if (places) return { index, places };
  const made = keep_search_text(kind, records);
  return { index: made, places: places_in(made, records) };
}

// The places of the parts in which `q` occurs: one search of the whole text, going on from the
// end of each part found.
function places_holding(index, q) {
  const { text, starts } = index;
  const found = new Uint8Array(starts.length - 1);
  let from = text.indexOf(q);
  while (from >= 0) {
    let low = 0;
    let high = starts.length - 2;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] <= from) low = middle;
      else high = middle - 1;
    }
    found[low] = 1;
    from = text.indexOf(q, starts[low + 1]);
  }
  return found;
}

// A new array of the records the text keeps, in their order.
export function filter_by_search(kind, records, q) {
  if (q === '') return [...records];
  if (q.includes(JOINT) || !SEARCHED[kind].keep) return records.filter((record) => matches_search(kind, record, q));
  const { index, places } = search_text_for(kind, records);
  const found = places_holding(index, q);
  return records.filter((record, j) => {
    if (places[j] >= 0) return found[places[j]] === 1;
    return is_record(record) && matches_search(kind, record, q);
  });
}

// Makes the lowered text of a list that just arrived, so that the first keystroke of a search
// finds it ready. For ten thousand logins that takes as long as drawing the list, so it waits
// until the frame that shows the list has been produced (a timer queued from the next animation
// frame), and then for the tasks that were waiting on that frame: a plain timer would run before
// the frame and hold the list back. A hidden window draws no frame; a search then makes the
// text itself.
export function prepare_search(kind, records) {
  if (!SEARCHED[kind]?.keep || records.length === 0) return;
  requestAnimationFrame(() => setTimeout(() => setTimeout(() => search_text_for(kind, records), 0), 0));
}
