// Which records a search text keeps, per section. The list renderers filter with this, so the
// searched fields are the same wherever a list is drawn.

const custom_field_text = (field) => `${field?.name ?? ''} ${field?.value ?? ''}`;

// The texts of a record that a search looks in. Favourites are found by the name their row
// shows and nothing else.
const SEARCHED_FIELDS = {
  entries: (r) => [r.title, r.username, r.url, r.notes, ...(Array.isArray(r.custom_fields) ? r.custom_fields.map(custom_field_text) : [])],
  textFiles: (r) => [r.title, r.content],
  totp: (r) => [r.name, r.issuer],
  backupCodes: (r) => [r.name, r.issuer],
  cards: (r) => [r.name, r.cardholder_name, r.brand, r.number_masked],
  favorites: (r) => [r.title ?? r.name],
};

// The caller lower-cases the search text but does not trim it: leading and trailing blanks are
// part of what is searched for. An empty text keeps every record.
export function matches_search(section, record, lowered_query) {
  if (lowered_query === '') return true;
  const fields = SEARCHED_FIELDS[section]?.(record ?? {}) ?? [];
  return fields.some((text) => typeof text === 'string' && text.toLowerCase().includes(lowered_query));
}
