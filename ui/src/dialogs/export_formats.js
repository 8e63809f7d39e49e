// The export files: the vault's export document reduced to one kind of item, and the CSV and
// plain-text forms built from it. Pure functions of the document, so one vault always gives the
// same bytes; a cell or line is never rewritten beyond what each format states here, since
// other programs read these files.

// What each scope keeps of the document (null: all of it), the hint shown under the picker and
// what the success toast adds.
const EXPORT_SCOPES = Object.freeze({
  full: { key: null, hint: 'Entries, notes, 2FA, cards, folders & settings', toast_suffix: '' },
  passwords_only: { key: 'entries', hint: 'Login/password entries only', toast_suffix: ' (passwords)' },
  notes_only: { key: 'text_files', hint: 'Secure notes only', toast_suffix: ' (notes)' },
  cards_only: { key: 'cards', hint: 'Saved cards only', toast_suffix: ' (cards)' },
  totp_only: { key: 'totp_entries', hint: '2FA/TOTP codes only', toast_suffix: ' (2FA)' },
  backup_codes_only: { key: 'backup_code_entries', hint: 'Backup recovery codes only', toast_suffix: ' (backup codes)' },
});

export function export_scope(value) {
  return EXPORT_SCOPES[value] ?? EXPORT_SCOPES.full;
}

// The file types of the file export: the save dialog's first filter, what the success toast
// inserts, and how the contents are built from the scoped export.
const EXPORT_FORMATS = Object.freeze({
  json: {
    extension: 'json', filter: { name: 'JSON', extensions: ['json'] }, toast_insert: '',
    build: (exported) => exported.text,
  },
  csv: {
    extension: 'csv', filter: { name: 'CSV', extensions: ['csv'] }, toast_insert: ' as CSV',
    build: (exported, scope) => build_export_csv(document_of(exported), scope),
  },
  txt: {
    extension: 'txt', filter: { name: 'Text', extensions: ['txt'] }, toast_insert: ' as TXT',
    build: (exported, scope) => build_export_text(document_of(exported), scope),
  },
});

export function export_format(value) {
  return EXPORT_FORMATS[value] ?? EXPORT_FORMATS.json;
}

// "quorix-export-2025-03-01.csv": the local calendar date, so an export just after midnight
// names the new day wherever the UTC date still differs.
export function export_file_name(format, now = new Date()) {
  const year = String(now.getFullYear()).padStart(4, '0');
  const month = String(now.getMonth() + 1).padStart(2, '0');
  const day = String(now.getDate()).padStart(2, '0');
  return `quorix-export-${year}-${month}-${day}.${format.extension}`;
}

const EXPORT_FILTER_FAILED = 'Export data could not be filtered';

function parse_export_document(text) {
  try {
    return JSON.parse(text);
  } catch {
    throw new Error(EXPORT_FILTER_FAILED);
  }
}

// The document for the scope and its JSON text. A full export is the core's text unchanged
// (its document is parsed only when a builder needs it); any other scope is one object with
// the scope's one list, written with two-space indentation.
export function apply_export_scope(text, scope) {
  const { key } = export_scope(scope);
  if (key === null) return { document: null, text };
  const whole = parse_export_document(text);
  const reduced = { [key]: list_of(whole, key) };
  return { document: reduced, text: JSON.stringify(reduced, null, 2) };
}

// ---- reading the document ----

function document_of(exported) {
  return exported.document ?? parse_export_document(exported.text);
}

// A list missing from the document (or not a list) counts as empty.
function list_of(document, key) {
  const list = document?.[key];
  return Array.isArray(list) ? list : [];
}

// An absent or null value is written as an empty text.
function text_of(value) {
  return value === undefined || value === null ? '' : String(value);
}

// Month and year as plain integers, whichever are present, joined with "/".
function expiry_text(card) {
  return [card.expiry_month, card.expiry_year]
    .filter((part) => part !== undefined && part !== null)
    .map(String)
    .join('/');
}

function codes_of(record) {
  return (Array.isArray(record.codes) ? record.codes : []).map((code) => text_of(code?.code));
}

const one_line = (value) => text_of(value).replace(/\r?\n/g, ' ');
const indented = (value) => text_of(value).replace(/\n/g, '\n  ');

// In block order; each block is written for the full scope and for its own.
const BLOCKS = [
  {
    scope: 'passwords_only', list: 'entries',
    header: ['Title', 'Username', 'Password', 'URL', 'Notes'],
    cells: (r) => [r.title, r.username, r.password, r.url, one_line(r.notes)],
    lines: (r) => [
      '--- Entry ---', `Title: ${text_of(r.title)}`, `Username: ${text_of(r.username)}`,
      `Password: ${text_of(r.password)}`, `URL: ${text_of(r.url)}`,
      ...(text_of(r.notes) !== '' ? [`Notes: ${indented(r.notes)}`] : []),
    ],
  },
  {
    scope: 'notes_only', list: 'text_files',
    header: ['Title', 'Content'],
    cells: (r) => [r.title, one_line(r.content)],
    lines: (r) => ['--- Note ---', `Title: ${text_of(r.title)}`, `Content: ${indented(r.content)}`],
  },
  {
    scope: 'cards_only', list: 'cards',
    header: ['Name', 'Cardholder', 'Number', 'Expiry', 'CVV', 'Notes'],
    cells: (r) => [r.name, r.cardholder_name, r.number, expiry_text(r), r.cvv, r.notes],
    lines: (r) => [
      '--- Card ---', `Name: ${text_of(r.name)}`, `Cardholder: ${text_of(r.cardholder_name)}`,
      `Number: ${text_of(r.number)}`, `Expiry: ${expiry_text(r)}`, `CVV: ${text_of(r.cvv)}`,
      ...(text_of(r.notes) !== '' ? [`Notes: ${text_of(r.notes)}`] : []),
    ],
  },
  {
    // the authenticator secret is never written in these formats
    scope: 'totp_only', list: 'totp_entries',
    header: ['Name', 'Issuer'],
    cells: (r) => [r.name, r.issuer],
    lines: (r) => ['--- 2FA ---', `Name: ${text_of(r.name)}`, `Issuer: ${text_of(r.issuer)}`],
  },
  {
    scope: 'backup_codes_only', list: 'backup_code_entries',
    header: ['Name', 'Issuer', 'Codes'],
    cells: (r) => [r.name, r.issuer, codes_of(r).join('; ')],
    lines: (r) => [
      '--- Backup codes ---', `Name: ${text_of(r.name)}`, `Issuer: ${text_of(r.issuer)}`,
      `Codes: ${codes_of(r).join(', ')}`,
    ],
  },
];

// An unknown scope counts as the full one, as it does for the JSON.
function blocks_for(scope) {
  const wanted = Object.hasOwn(EXPORT_SCOPES, scope) ? scope : 'full';
  return BLOCKS.filter((block) => wanted === 'full' || block.scope === wanted);
}

function records_of(document, block) {
  return list_of(document, block.list).map((record) => record ?? {});
}

// ---- CSV ----

export function quote_csv_cell(value) {
  const text = text_of(value);
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

// Every block is its header row and a row per record, with one empty row between blocks;
// rows end with CR LF except the last.
export function build_export_csv(document, scope) {
  const rows = [];
  blocks_for(scope).forEach((block, index) => {
    if (index > 0) rows.push([]);
    rows.push(block.header);
    for (const record of records_of(document, block)) rows.push(block.cells(record));
  });
  return rows.map((cells) => cells.map(quote_csv_cell).join(',')).join('\r\n');
}

// ---- plain text ----

// Every record is its lines and one empty line, each ending with LF; no records, no text.
export function build_export_text(document, scope) {
  let text = '';
  for (const block of blocks_for(scope)) {
    for (const record of records_of(document, block)) {
      text += `${block.lines(record).join('\n')}\n\n`;
    }
  }
  return text;
}
