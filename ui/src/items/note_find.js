// Find in note, one algorithm for the detail and the viewer: every occurrence of the trimmed
// query in the note's text (any letter case, the query's characters taken literally, never
// overlapping) is marked in the plain view, and the current one is scrolled into view.
import { el } from '../frame/dom.js';
import { append_lines } from './markdown.js';
import { mark_plain_active, show_note_view } from './note_text.js';

const REGEX_SYNTAX = /[\\^$.*+?()[\]{}|/]/g;

// [start, end) of each occurrence. Matching runs over the note's text only, never over the
// nodes that show it; the regular expression's own case folding keeps the positions of the
// text as they are (lower-casing the text first could change its length).
function find_occurrences(text, query) {
  if (query === '') return [];
  const pattern = new RegExp(query.replace(REGEX_SYNTAX, '\\$&'), 'giu');
  return [...text.matchAll(pattern)].map((match) => [match.index, match.index + match[0].length]);
}

function marked_view(text, occurrences) {
  const view = document.createDocumentFragment();
  let last = 0;
  for (const [start, end] of occurrences) {
    append_lines(view, text.slice(last, start));
    const mark = el('mark');
    append_lines(mark, text.slice(start, end));
    view.appendChild(mark);
    last = end;
  }
  append_lines(view, text.slice(last));
  return view;
}

function scroll_behaviour() {
  return document.documentElement.getAttribute('data-reduced-motion') === 'true' ? 'auto' : 'smooth';
}

// parts: { input, count, prev, next, content }
export function mark_note_matches(text, index, { input, count, prev, next, content }) {
  const query = input.value.trim();
  if (query === '') {
    show_note_view(content, 'plain', text);
    count.textContent = '';
    prev.disabled = true;
    next.disabled = true;
    return;
  }
  const occurrences = find_occurrences(text, query);
  content.replaceChildren(marked_view(text, occurrences));
  content.classList.remove('note-rendered');
  const n = occurrences.length;
  count.textContent = n > 0 ? `${index + 1} of ${n}` : '';
  prev.disabled = n === 0;
  next.disabled = n === 0;
  if (n > 0 && index >= 0 && index < n) {
    content.querySelectorAll('mark')[index].scrollIntoView({ block: 'nearest', inline: 'nearest', behavior: scroll_behaviour() });
  }
}

// Wires a find bar. text() is the note's text now; index is { get, set }, the view's current
// match; format_bar (when the view has one) shows "Plain" while marks are shown.
export function wire_note_find(parts, { text, index, format_bar = null }) {
  const run = () => {
    mark_note_matches(text(), index.get(), parts);
    mark_plain_active(format_bar);
  };
  parts.input.addEventListener('input', () => {
    index.set(0);
    run();
  });
  // Previous and Next move among the marks shown; with none shown (an empty find, or the
  // rendered view chosen since) they do nothing.
  const step = (delta) => {
    const n = parts.content.querySelectorAll('mark').length;
    if (n === 0) return;
    index.set((index.get() + delta + n) % n);
    run();
  };
  parts.prev.addEventListener('click', () => step(-1));
  parts.next.addEventListener('click', () => step(1));
}
