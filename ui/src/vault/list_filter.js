// Which records a search text keeps: those in which the lower-cased text occurs in one of the
// kind's lower-cased fields. The text is not trimmed, so leading blanks must match too.
//
// Lower-casing every field of every record on each keystroke is most of a search's cost in a
// large vault, so each record's lowered fields are kept beside it and made again only when one
// of its fields is no longer the value they were made from.

const custom_field_texts = (record) => (Array.isArray(record.custom_fields) ? record.custom_fields : [])
  .map((field) => `${field?.name ?? ''} ${field?.value ?? ''}`);

const SEARCHED_FIELDS = {
  entries: { fields: ['title', 'username', 'url', 'notes', 'custom_fields'], texts: (r) => [r.title, r.username, r.url, r.notes, ...custom_field_texts(r)] },
  textFiles: { fields: ['title', 'content'], texts: (r) => [r.title, r.content] },
  totp: { fields: ['name', 'issuer'], texts: (r) => [r.name, r.issuer] },
  backupCodes: { fields: ['name', 'issuer'], texts: (r) => [r.name, r.issuer] },
  cards: { fields: ['name', 'cardholder_name', 'brand', 'number_masked'], texts: (r) => [r.name, r.cardholder_name, r.brand, r.number_masked] },
};

const lowered = new WeakMap();

function lowered_texts(kind, record) {
  const { fields, texts } = SEARCHED_FIELDS[kind];
  const kept = lowered.get(record);
  if (kept && kept.kind === kind && fields.every((f, i) => kept.sources[i] === record[f])) return kept.texts;
  const made = texts(record)
    .filter((t) => t !== undefined && t !== null && t !== '')
    .map((t) => String(t).toLowerCase());
  lowered.set(record, { kind, sources: fields.map((f) => record[f]), texts: made });
  return made;
}

export function matches_search(kind, record, q) {
  if (q === '') return true;
  return lowered_texts(kind, record).some((text) => text.includes(q));
}

// A new array of the records the text keeps, in their order.
export function filter_by_search(kind, records, q) {
  if (q === '') return [...records];
  return records.filter((record) => matches_search(kind, record, q));
}
