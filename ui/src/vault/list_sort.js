// The orders of the login-entry and card lists. Every order is stable: records with equal keys
// keep the order the core gave them.
//
// Sorting does not depend on the search text, so the sorted order of a whole list is kept and
// reused while neither the list nor the sorted-by values of its records have changed; a search
// keystroke then only filters. The values are compared on every use, so a record changed in
// place (its last use, say) is sorted again without anybody having to say so.

const SORT_KEYS = Object.freeze([
  { key: 'name_asc', i18n: 'sort.nameAsc', text: 'Name A–Z' },
  { key: 'name_desc', i18n: 'sort.nameDesc', text: 'Name Z–A' },
  { key: 'date_desc', i18n: 'sort.dateDesc', text: 'Newest first' },
  { key: 'date_asc', i18n: 'sort.dateAsc', text: 'Oldest first' },
  { key: 'last_used_desc', i18n: 'sort.lastUsedDesc', text: 'Last used (newest)' },
  { key: 'last_used_asc', i18n: 'sort.lastUsedAsc', text: 'Last used (oldest)' },
  { key: 'manual', i18n: 'sort.manual', text: 'Manual order' },
]);

export function is_sort_key(value) {
  return SORT_KEYS.some((s) => s.key === value);
}

// The page's default locale, as a plain localeCompare would use it; one collator is much
// faster than localeCompare on every comparison.
const collator = new Intl.Collator();

const lower_text = (value) => (value === undefined || value === null ? '' : String(value).toLowerCase());

// A point in time; absent or unreadable counts as 0 (the earliest).
function time_of(value) {
  if (value === undefined || value === null || value === '') return 0;
  const t = Date.parse(value);
  return Number.isNaN(t) ? 0 : t;
}

function number_of(value) {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

const by_text = (a, b) => collator.compare(a, b);
const by_number = (a, b) => a - b;

// An order: the field it reads, how that field becomes a key, and how two keys compare.
function order(field, key_of, compare, descending = false) {
  return { field, key_of, compare: descending ? (a, b) => compare(b, a) : compare };
}

const NAME_ASC = (field) => order(field, lower_text, by_text);
const NAME_DESC = (field) => order(field, lower_text, by_text, true);

const ENTRY_ORDERS = {
  name_asc: NAME_ASC('title'),
  name_desc: NAME_DESC('title'),
  date_desc: order('created_at', time_of, by_number, true),
  date_asc: order('created_at', time_of, by_number),
  last_used_desc: order('last_used_at', time_of, by_number, true),
  last_used_asc: order('last_used_at', time_of, by_number),
  manual: order('position', number_of, by_number),
};

// Cards have no manual order and no last use: those keys show the newest first.
const CARD_NEWEST_FIRST = order('created_at', time_of, by_number, true);
const CARD_ORDERS = {
  name_asc: NAME_ASC('name'),
  name_desc: NAME_DESC('name'),
  date_asc: order('created_at', time_of, by_number),
  date_desc: CARD_NEWEST_FIRST,
  last_used_desc: CARD_NEWEST_FIRST,
  last_used_asc: CARD_NEWEST_FIRST,
  manual: CARD_NEWEST_FIRST,
};

// records array -> Map(order -> { records, values, sorted })
const kept = new WeakMap();

// Checked on every use, without building anything: a search keystroke runs this over the
// whole list.
function unchanged(memo, records, field) {
  if (memo.records.length !== records.length) return false;
  for (let i = 0; i < records.length; i += 1) {
    const record = records[i];
    if (memo.records[i] !== record || memo.values[i] !== record?.[field]) return false;
  }
  return true;
}

function sorted_by(records, how) {
  let by_order = kept.get(records);
  if (!by_order) {
    by_order = new Map();
    kept.set(records, by_order);
  }
  const memo = by_order.get(how);
  if (memo && unchanged(memo, records, how.field)) return memo.sorted;
  const values = records.map((r) => r?.[how.field]);
  const keyed = records.map((record, i) => ({ record, key: how.key_of(values[i]) }));
  keyed.sort((a, b) => how.compare(a.key, b.key));
  const sorted = Object.freeze(keyed.map((k) => k.record));
  by_order.set(how, { records: [...records], values, sorted });
  return sorted;
}

// The records in the order the key names (an unknown key keeps the core's order). The array
// answered is shared with later calls and frozen: copy it before changing it.
export function sort_entries(records, key) {
  const how = ENTRY_ORDERS[key];
  return how ? sorted_by(records, how) : Object.freeze([...records]);
}

export function sort_cards(records, key) {
  const how = CARD_ORDERS[key];
  return how ? sorted_by(records, how) : Object.freeze([...records]);
}

// The login entries in their manual order (position ascending, ties in the core's order).
export function manual_order(records) {
  return sorted_by(records, ENTRY_ORDERS.manual);
}

// Favourites rows ({ kind, record }) by their lower-cased display names; rows with equal names
// keep the order they were collected in.
export function sort_by_display_name(rows, display_name) {
  const keyed = rows.map((row) => ({ row, key: display_name(row.record).toLowerCase() }));
  keyed.sort((a, b) => collator.compare(a.key, b.key));
  return keyed.map((k) => k.row);
}
