// The markdown subset of notes: headings ("# ", "## ", "### " at a line's start), **strong**,
// *em*, `code`, [links](address) and line breaks. The result is built as element nodes, never
// as markup text, so nothing a note holds can become an element, an attribute or a script:
// raw HTML in a note stays characters.
//
// The rules run in a fixed order, each over the whole result of the one before: headings,
// strong, em, code, links, line breaks. Each rule scans from the start and continues after every
// piece it made. What earlier rules made is one indivisible piece to the later ones, so pieces
// always nest (an em around a strong, a code around an em, a link around a code) and never
// cross; the later rules also run inside those earlier pieces.
import { failure_text_whole } from '../frame/command_client.js';
import { el } from '../frame/dom.js';
import { open_url } from '../frame/host_bridge.js';
import { show_toast } from '../shared/toast.js';

// Between parsing and building, a run is an array of texts and spans; a span is
// { tag, children: run, raw } where raw is the note text it was made from (a link's address
// is taken from the raw text of its target, so emphasis inside an address stays characters).

// Only these schemes become links; anything else stays as typed.
const LINK_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
const LINK_SCHEME_AT_START = /^(?:https?|mailto|tel):/i;

// The address a link opens, or null when the target is no absolute URL of an allowed scheme.
// The scheme is checked again after parsing, because the URL parser drops tabs and line feeds
// inside a target ("java\nscript:" would otherwise pass as something else).
function link_address(target) {
  const address = target.trim();
  if (!LINK_SCHEME_AT_START.test(address)) return null;
  let url;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  return LINK_SCHEMES.includes(url.protocol) ? url.href : null;
}

// Lines end where the rules' "one line" ends: line feed, carriage return, U+2028, U+2029.
const LINE_ENDS = new Set(['\n', '\r', '\u2028', '\u2029']);
const HEADING_LINE = /^(###|##|#) (.+)$/gm;

const is_span = (unit) => typeof unit !== 'string';
const is_heading = (unit) => is_span(unit) && unit.heading === true;

function headings(text) {
  const run = [];
  let last = 0;
  for (const match of text.matchAll(HEADING_LINE)) {
    if (match.index > last) run.push(text.slice(last, match.index));
    run.push({ tag: `h${match[1].length}`, children: [match[2]], raw: match[0], heading: true });
    last = match.index + match[0].length;
  }
  if (last < text.length) run.push(text.slice(last));
  return run;
}

// A run as units: one per span, one per character that some rule looks at (a marker or a line
// end), and one for each stretch of other characters between them. No rule opens, closes or
// ends at such a stretch, and every rule asks only for "at least one character" inside a
// piece, so a stretch reads as its characters would one by one, at a fraction of the cost.
const MARKED = new Set(['*', '`', '[', ']', '(', ')', ...LINE_ENDS].map((c) => c.charCodeAt(0)));

function units_of(run) {
  const units = [];
  for (const piece of run) {
    if (typeof piece !== 'string') {
      units.push(piece);
      continue;
    }
    let last = 0;
    for (let i = 0; i < piece.length; i += 1) {
      if (!MARKED.has(piece.charCodeAt(i))) continue;
      if (i > last) units.push(i - last === 1 ? piece[last] : piece.slice(last, i));
      units.push(piece[i]);
      last = i + 1;
    }
    if (last < piece.length) units.push(piece.slice(last));
  }
  return units;
}

// Appends units[from, to) to a run, joining neighbouring characters into one text (joined at
// once: a text grown a character at a time is slow to read again in a long note).
function append_units(run, units, from, to) {
  let start = from;
  for (let i = from; i <= to; i += 1) {
    if (i < to && typeof units[i] === 'string') continue;
    if (i - start === 1) run.push(units[start]);
    else if (i > start) run.push(units.slice(start, i).join(''));
    if (i < to) run.push(units[i]);
    start = i + 1;
  }
  return run;
}

function raw_of(units, from, to) {
  if (to - from > 64) return units.slice(from, to).map((unit) => (typeof unit === 'string' ? unit : unit.raw)).join('');
  let raw = '';
  for (let i = from; i < to; i += 1) raw += typeof units[i] === 'string' ? units[i] : units[i].raw;
  return raw;
}

// next(i): the first index at or after i whose unit passes the test (units.length when none).
// Each rule looks its closing marker up in such a table, so a scan stays linear in the text.
function next_where(units, test) {
  const table = new Int32Array(units.length + 1);
  let at = units.length;
  table[units.length] = at;
  for (let i = units.length - 1; i >= 0; i -= 1) {
    if (test(units[i], i)) at = i;
    table[i] = at;
  }
  return (i) => (i >= units.length ? units.length : table[i]);
}

function span_of(tag, units, from, to, before, after) {
  return { tag, children: append_units([], units, from, to), raw: before + raw_of(units, from, to) + after };
}

// Runs match_at over every position. A match gives { end, span } and scanning goes on at end;
// a match without a span leaves its units as they are and is passed over all the same. Answers
// null when no span was made: the run scanned stays as it was.
function scan(units, match_at) {
  let made = false;
  const run = [];
  let text_from = 0;
  let i = 0;
  while (i < units.length) {
    const found = match_at(i);
    if (!found) {
      i += 1;
    } else if (!found.span) {
      i = found.end;
    } else {
      made = true;
      append_units(run, units, text_from, i);
      run.push(found.span);
      i = found.end;
      text_from = i;
    }
  }
  return made ? append_units(run, units, text_from, units.length) : null;
}

// marker, then the shortest text of at least one character within one line, then marker.
function emphasis(tag, marker) {
  const n = marker.length;
  return (units) => {
    const opens = (i) => units[i] === '*' && (n === 1 || units[i + 1] === '*');
    const next_marker = next_where(units, (unit, i) => opens(i));
    const next_line_end = next_where(units, (unit) => LINE_ENDS.has(unit) || is_heading(unit));
    return scan(units, (i) => {
      if (!opens(i)) return null;
      const close = next_marker(i + n + 1);
      if (close >= units.length || next_line_end(i + n) < close) return null;
      return { end: close + n, span: span_of(tag, units, i + n, close, marker, marker) };
    });
  };
}

// A back-tick, at least one character that is no back-tick (line breaks allowed), a back-tick.
function code(units) {
  const next_tick = next_where(units, (unit) => unit === '`');
  const next_heading = next_where(units, is_heading);
  return scan(units, (i) => {
    if (units[i] !== '`') return null;
    const close = next_tick(i + 1);
    if (close >= units.length || close === i + 1 || next_heading(i + 1) < close) return null;
    return { end: close + 1, span: span_of('code', units, i + 1, close, '`', '`') };
  });
}

// "[" text "](" target ")": the text holds no "]", the target no ")" (a piece made by an
// earlier rule that holds one ends the text or target there, where nothing can follow). A
// pair whose target is no allowed address stays as typed, and scanning goes on after it.
function links(units) {
  const holds = (c) => (unit) => unit === c || (is_span(unit) && unit.raw.includes(c));
  const next_bracket = next_where(units, holds(']'));
  const next_paren = next_where(units, holds(')'));
  const next_heading = next_where(units, is_heading);
  return scan(units, (i) => {
    if (units[i] !== '[') return null;
    const text_end = next_bracket(i + 1);
    if (text_end === i + 1 || units[text_end] !== ']' || units[text_end + 1] !== '(') return null;
    const target_end = next_paren(text_end + 2);
    if (target_end === text_end + 2 || units[target_end] !== ')' || next_heading(i + 1) < target_end) return null;
    const target = raw_of(units, text_end + 2, target_end);
    const address = link_address(target);
    if (!address) return { end: target_end + 1 };
    const span = span_of('a', units, i + 1, text_end, '[', `](${target})`);
    return { end: target_end + 1, span: { ...span, target, address } };
  });
}

// One rule over a run, then inside the spans that earlier rules made (those this rule made
// have been scanned already: their insides were its match). A run whose texts hold no
// opening marker of the rule's pieces is left as it is without scanning (two markers side by
// side are always in one text: neighbouring characters are joined).
function apply(run, rule) {
  let opens = false;
  let spans = false;
  let size = 0;  // units at most
  for (const piece of run) {
    if (is_span(piece)) {
      spans = true;
      size += 1;
    } else {
      opens ||= piece.includes(rule.opener);
      size += piece.length;
    }
  }
  // Most spans hold one plain text: nothing to scan and nothing inside to visit.
  if (!opens && !spans) return run;
  // Every piece takes three units at least (a marker, one character, a marker).
  const result = (opens && size >= 3 && rule.scan(units_of(run))) || run;
  if (!spans) return result;
  const earlier = new Set(run.filter(is_span));
  for (const piece of result) {
    if (is_span(piece) && earlier.has(piece)) piece.children = apply(piece.children, rule);
  }
  return result;
}

const INLINE_RULES = [
  { opener: '**', scan: emphasis('strong', '**') },
  { opener: '*', scan: emphasis('em', '*') },
  { opener: '`', scan: code },
  { opener: '[', scan: links },
];

function open_link(address) {
  open_url(address).catch((e) => show_toast(failure_text_whole(e) || 'Failed to open URL', 'error'));
}

// The page never navigates: a link opens through the host's URL opener.
function link_element({ target, address }) {
  const link = el('a', { href: target, target: '_blank', rel: 'noopener' });
  link.addEventListener('click', (event) => {
    event.preventDefault();
    open_link(address);
  });
  link.addEventListener('auxclick', (event) => event.preventDefault());
  return link;
}

// Appends text as text nodes, each line feed becoming a line break.
export function append_lines(parent, text) {
  const lines = text.split('\n');
  lines.forEach((line, i) => {
    if (i > 0) parent.appendChild(el('br'));
    if (line !== '') parent.appendChild(document.createTextNode(line));
  });
}

function build(run, parent) {
  for (const piece of run) {
    if (typeof piece === 'string') {
      append_lines(parent, piece);
      continue;
    }
    const node = piece.tag === 'a' ? link_element(piece) : el(piece.tag);
    build(piece.children, node);
    parent.appendChild(node);
  }
}

// A rule whose opening marker the text never holds makes nothing anywhere in it; skipping it
// saves visiting every piece the earlier rules made (a long line of emphasis makes many).
function parse(text) {
  let run = headings(text);
  for (const rule of INLINE_RULES) {
    if (text.includes(rule.opener)) run = apply(run, rule);
  }
  return run;
}

// A fragment of nodes; empty for an empty or missing text.
export function render_markdown_subset(text) {
  const view = document.createDocumentFragment();
  if (typeof text !== 'string' || text === '') return view;
  build(parse(text), view);
  return view;
}

// A long note is drawn in blocks, each built when it comes into view. The webview lays a
// paragraph of many thousand elements out in time that grows with the square of their count
// (a 300 KB line of emphasis took over a minute), and building every node of a 512 KB note is
// slow in itself; blocks of a few thousand characters keep both small. A block ends after a
// line feed where one comes soon enough, else between two pieces (a very long line then has a
// break where one block ends), so the text reads the same.
export const BLOCKS_FROM = 32 * 1024;
const BLOCK_CHARS = 4096;
const piece_length = (piece) => (typeof piece === 'string' ? piece.length : piece.raw.length);

// A cut at `at` moved back by one when it would part the two halves of a character beyond
// the basic plane: each half alone would be drawn as a broken character.
function whole_characters(text, at) {
  const code = text.charCodeAt(at - 1);
  return at > 1 && code >= 0xd800 && code <= 0xdbff ? at - 1 : at;
}

function blocks_of(run) {
  const blocks = [];
  let block = [];
  let size = 0;
  const close = () => {
    if (block.length > 0) blocks.push({ run: block, chars: size });
    block = [];
    size = 0;
  };
  for (let piece of run) {
    while (typeof piece === 'string' && size + piece.length > BLOCK_CHARS) {
      // Cut after the last line feed that fits, else at the limit; a line feed within the
      // next stretch is waited for when the block is still short.
      const room = Math.max(1, BLOCK_CHARS - size);
      const feed = piece.lastIndexOf('\n', room);
      const cut = feed >= 0 ? feed + 1 : (size === 0 || piece.length > 4 * BLOCK_CHARS ? whole_characters(piece, room) : 0);
      if (cut === 0) break;
      block.push(piece.slice(0, cut));
      size += cut;
      piece = piece.slice(cut);
      close();
    }
    if (piece === '') continue;
    block.push(piece);
    size += piece_length(piece);
    if (size >= BLOCK_CHARS) close();
  }
  close();
  return blocks;
}

// A long plain text in the same blocks, as texts.
export function plain_blocks(text) {
  return blocks_of([text]).map(({ run }) => run.join(''));
}

// The rendered view of a long text in `content`: blocks of estimated height, each built when
// it nears the view. Answers a function that stops building (the content shows something else).
export function render_markdown_blocks(content, text) {
  const blocks = blocks_of(parse(text));
  const line_chars = Math.max(20, Math.floor((content.clientWidth || 600) / 8));
  const placeholders = blocks.map(({ chars }) => {
    const holder = el('div', { class: 'note-block' });
    holder.style.minHeight = `${Math.ceil(chars / line_chars) * 1.5}em`;
    return holder;
  });
  const built = new Set();
  const build_block = (i) => {
    if (i < 0 || i >= blocks.length || built.has(i)) return;
    built.add(i);
    build(blocks[i].run, placeholders[i]);
    placeholders[i].style.minHeight = '';
    observer.unobserve(placeholders[i]);
  };
  const observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      const i = placeholders.indexOf(entry.target);
      build_block(i);
      build_block(i + 1);
    }
  }, { rootMargin: '50% 0px' });
  content.replaceChildren(...placeholders);
  build_block(0);
  for (const holder of placeholders) observer.observe(holder);
  return () => observer.disconnect();
}
