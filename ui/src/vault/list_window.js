// Puts a list's rows into the list column. A short list gets every row; a long one (a vault of
// thousands of logins) gets only the rows in and near the visible part, between two spacers
// as tall as the rows they stand for, and the rows change as the column scrolls. Building ten
// thousand rows would take far longer than a frame, and a search redraws on every keystroke.
//
// The rows of one list all have the same height (titles and subtitles are one line each), so
// one measured row gives the height of all. Every row built is a real row: selection, drag,
// hover prefetch and the right-click menu work on it as on any other.
import { el } from '../frame/dom.js';

// Lists up to this long are drawn whole.
const WINDOW_MIN_ROWS = 60;
// Rows drawn above and below the visible part, so that scrolling shows no gap.
const OVERSCAN = 8;
// Used until a row can be measured (while the list column is hidden).
const ESTIMATED_PITCH = 72;

let drawing = null;
let observer = null;

function row_for(record) {
  let row = drawing.built.get(record);
  if (!row) {
    row = drawing.build_row(record);
    drawing.built.set(record, row);
  }
  return row;
}

// Height of one row plus the space below it, from a row in the list; 0 while hidden.
function measure(row) {
  const height = row.offsetHeight;
  if (height === 0) return 0;
  return height + (parseFloat(getComputedStyle(row).marginBottom) || 0);
}

function rows_top() {
  const { list, top } = drawing;
  return top.getBoundingClientRect().top - list.getBoundingClientRect().top - list.clientTop + list.scrollTop;
}

// view: the list's scroll position and height when they were read before the list changed
// (reading them from a changed list would lay it out at once); else they are read now.
function visible_range(view) {
  const { list, records } = drawing;
  if (!drawing.windowed) return [0, records.length];
  const pitch = drawing.pitch || ESTIMATED_PITCH;
  const view_top = (view?.scroll ?? list.scrollTop) - drawing.offset;
  const count = Math.ceil((view?.height ?? list.clientHeight) / pitch) + 2 * OVERSCAN;
  // A list shorter than the old scroll position is scrolled back to its end by the browser:
  // its last rows are the ones to draw then.
  const start = Math.min(Math.max(0, Math.floor(view_top / pitch) - OVERSCAN), Math.max(0, records.length - count));
  return [start, Math.min(records.length, start + count)];
}

// Where the first row stands in a list drawn whole: right after the leading nodes.
function first_row_place() {
  const { list, leading } = drawing;
  return leading.length > 0 ? leading[leading.length - 1].nextSibling : list.firstChild;
}

// Puts the rows of the range in place, moving as few nodes as it can: a row that keeps its
// place keeps the keyboard focus.
function place(force, view) {
  const [start, end] = visible_range(view);
  if (!force && start === drawing.start && end === drawing.end) return;
  drawing.start = start;
  drawing.end = end;
  const { list, records, windowed, top, bottom } = drawing;
  const wanted = records.slice(start, end).map(row_for);
  if (windowed) {
    const pitch = drawing.pitch || ESTIMATED_PITCH;
    top.style.height = `${start * pitch}px`;
    bottom.style.height = `${(records.length - end) * pitch}px`;
    const keep = new Set(wanted);
    for (const [record, row] of drawing.built) {
      if (keep.has(row)) continue;
      row.remove();
      drawing.built.delete(record);
    }
  }
  let anchor = windowed ? top.nextSibling : first_row_place();
  for (const row of wanted) {
    if (row === anchor) anchor = anchor.nextSibling;
    else list.insertBefore(row, anchor);
  }
  watch_size(wanted[0]);
}

function measure_and_place(view) {
  const { records } = drawing;
  const probe = row_for(records[Math.min(drawing.start >= 0 ? drawing.start : 0, records.length - 1)]);
  if (!probe.isConnected) drawing.top.after(probe);
  drawing.pitch = measure(probe);
  drawing.offset = rows_top();
  place(true, view);
}

// Puts the list back where it was scrolled to before its rows were replaced. Inside the list
// column's size container the webview lays the list out once before the new rows have their
// style, finds it empty, and scrolls it to the top; the rows are all there by the time this
// runs, so the old place can be taken again (a list that is now shorter stops at its end).
function restore_scroll(list, scroll) {
  if (list.scrollTop !== scroll) list.scrollTop = scroll;
}

// After a change of size (the window, the density, the column becoming visible): the layout
// is fresh when the observer reports, so measuring costs nothing; rows are placed again only
// when something moved.
function remeasure() {
  if (!drawing?.windowed || !drawing.list.isConnected) return;
  const probe = drawing.list.querySelector('.entry-item');
  const pitch = probe ? measure(probe) : 0;
  const offset = rows_top();
  if (pitch !== 0 && (pitch !== drawing.pitch || offset !== drawing.offset)) {
    drawing.pitch = pitch;
    drawing.offset = offset;
    place(true);
  } else {
    place(false);
  }
}

// A change of size changes how many rows show and how tall each is.
function watch_size(probe) {
  if (!drawing?.windowed || typeof ResizeObserver === 'undefined') return;
  if (!observer) observer = new ResizeObserver(remeasure);
  if (drawing.observed_list !== drawing.list) {
    observer.observe(drawing.list);
    drawing.observed_list = drawing.list;
  }
  if (probe && drawing.observed_row !== probe) {
    if (drawing.observed_row) observer.unobserve(drawing.observed_row);
    observer.observe(probe);
    drawing.observed_row = probe;
  }
}

// Draws the rows of `records` into `list` after the `leading` nodes (a banner, say), each
// built by build_row(record).
// The list keeps its scroll position when it is drawn again (a selection, a star, a copy, a
// keystroke in the search); `fresh` (another section's list) starts it at the top.
export function draw_rows(list, leading, records, build_row, { fresh = false } = {}) {
  observer?.disconnect();
  const windowed = records.length > WINDOW_MIN_ROWS;
  const before = drawing?.list === list ? drawing : null;
  drawing = {
    list, records, build_row, windowed, built: new Map(), start: -1, end: -1, pitch: 0, offset: 0,
    top: windowed ? el('div', { class: 'entry-list-spacer', 'aria-hidden': 'true' }) : null,
    bottom: windowed ? el('div', { class: 'entry-list-spacer', 'aria-hidden': 'true' }) : null,
    leading, observed_list: null, observed_row: null,
  };
  // Read while the list is still laid out, before it changes.
  const view = { scroll: fresh ? 0 : list.scrollTop, height: list.clientHeight };
  if (!windowed) {
    list.replaceChildren(...leading, ...records.map(row_for));
    drawing.start = 0;
    drawing.end = records.length;
    restore_scroll(list, view.scroll);
    return;
  }
  // A redraw (a keystroke, a selection) keeps the scroll position: the list stays as tall as
  // before while the new rows are measured, so the browser has nothing to cut it back to.
  drawing.bottom.style.height = `${records.length * (before?.pitch || ESTIMATED_PITCH)}px`;
  list.replaceChildren(...leading, drawing.top, drawing.bottom);
  // Rows keep their height from one drawing to the next (a keystroke), so the last drawing's
  // measure serves without laying the list out first; the size observer checks it afterwards.
  if (before?.windowed && before.pitch > 0 && before.leading.length === 0 && leading.length === 0) {
    drawing.pitch = before.pitch;
    drawing.offset = before.offset;
    place(true, view);
  } else {
    measure_and_place(view);
  }
  restore_scroll(list, view.scroll);
}

// The list now shows something else (an empty state).
export function forget_rows() {
  observer?.disconnect();
  drawing = null;
}

// The records of the list drawn last, in their shown order. The entry drag reorders this
// array and then calls refresh_rows.
export function shown_records() {
  return drawing?.records ?? [];
}

// The rows that exist right now (all rows of a short list; those near the view of a long one).
export function built_rows() {
  return drawing ? [...drawing.built.values()] : [];
}

export function refresh_rows() {
  if (drawing) place(true);
}

// Follows the list column's scrolling; wired once.
export function wire_row_window(list) {
  list?.addEventListener('scroll', () => {
    if (drawing?.windowed && drawing.list === list) place(false);
  }, { passive: true });
}
