// Puts a list's rows into the list column. A short list gets every row; a long one (a vault of
// thousands of logins) gets only the rows in and near the visible part, between two spacers
// as tall as the rows they stand for, and the rows change as the column scrolls. Building ten
// thousand rows would take far longer than a frame, and a search redraws on every keystroke.
//
// The rows of one list all have the same height (titles and subtitles are one line each), so
// one measured row gives the height of all. Every row built is a real row: selection, drag,
// hover prefetch and the right-click menu work on it as on any other.
//
// From the keyboard the list is one stop in the Tab order (a listbox whose options are the
// rows): one row, the cursor, takes the focus; the arrows, Home and End move the cursor, the
// list scrolling so that its row is drawn and in view; Enter opens the row as a click does.
import { el } from '../frame/dom.js';
import { focus_control } from '../frame/focus_ring.js';

// Lists up to this long are drawn whole.
const WINDOW_MIN_ROWS = 60;
// Rows drawn above and below the visible part, so that scrolling shows no gap.
const OVERSCAN = 8;
// Used until a row can be measured (while the list column is hidden).
const ESTIMATED_PITCH = 72;

let drawing = null;
let observer = null;
// The animation frame in which the size observer's last measure is applied.
let remeasure_frame = 0;
// Set while the list itself takes the focus from a row that went, so it does not bring the cursor back.
let handing_focus = false;

function row_for(record) {
  let row = drawing.built.get(record);
  if (!row) {
    row = drawing.build_row(record);
    drawing.built.set(record, row);
    row.setAttribute('role', 'option');
    // the row's own buttons stay out of the Tab order: the list is one stop
    for (const button of row.querySelectorAll('button')) button.tabIndex = -1;
    mark_cursor(row, record === drawing.cursor);
  }
  return row;
}

function mark_cursor(row, on) {
  row.tabIndex = on ? 0 : -1;
  row.setAttribute('aria-selected', on ? 'true' : 'false');
}

function hold_focus(list) {
  if (!list.hasAttribute('tabindex')) list.tabIndex = -1;
  handing_focus = true;
  focus_control(list, { preventScroll: true });
  handing_focus = false;
}

// While the cursor's row is not drawn (scrolled far away in a long list), the list itself holds
// the Tab stop and hands the focus on to that row.
function mark_list_stop() {
  const { list, built, cursor } = drawing;
  if (cursor !== null && built.has(cursor)) list.removeAttribute('tabindex');
  else list.tabIndex = 0;
}

// Height of one row plus the space below it, from the rows drawn between the two spacers: their
// span over their count; 0 while hidden. A row's own offsetHeight will not do: it is rounded to
// whole pixels, up or down with the row's place, so two rows of one height can give pitches a
// pixel apart, and each pitch puts the spacers, and the list's end, somewhere else. The spacers
// are never transformed (a pressed row is scaled), and the span is kept to the engine's layout
// unit (1/64 px), so a measure taken far down a long list equals one taken at its top.
function measure_pitch() {
  const { top, bottom } = drawing;
  let rows = 0;
  for (let node = top.nextSibling; node && node !== bottom; node = node.nextSibling) rows += 1;
  if (rows === 0) return 0;
  const span = bottom.getBoundingClientRect().top - top.getBoundingClientRect().bottom;
  return span > 0 ? Math.round((span / rows) * 64) / 64 : 0;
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
  const had_focus = drawing.list.contains(document.activeElement);
  drawing.start = start;
  drawing.end = end;
  const { list, records, windowed, top, bottom } = drawing;
  const wanted = records.slice(start, end).map(row_for);
  if (windowed) {
    const pitch = drawing.pitch || ESTIMATED_PITCH;
    top.style.height = `${start * pitch}px`;
    bottom.style.height = `${(records.length - end) * pitch}px`;
    const keep = new Set(wanted);
    // A focused row taken out would drop the focus, and the engine would lay the list out at
    // once, without the rows coming in, and cut the scroll position back: the list holds the
    // focus meanwhile.
    if (had_focus && document.activeElement !== list && !keep.has(document.activeElement.closest('.entry-item'))) {
      hold_focus(list);
    }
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
  mark_list_stop();
  // A focused row scrolled out of the drawn part is gone: the focus stays in the list, on the
  // cursor's row when it is drawn, else on the list, which holds the Tab stop then.
  if (had_focus && (document.activeElement === drawing.list || !drawing.list.contains(document.activeElement))) {
    const row = drawing.built.get(drawing.cursor);
    if (row) focus_control(row, { preventScroll: true });
    else hold_focus(drawing.list);
  }
  watch_size(wanted[0]);
}

function measure_and_place(view) {
  const { records } = drawing;
  const probe = row_for(records[Math.min(drawing.start >= 0 ? drawing.start : 0, records.length - 1)]);
  if (!probe.isConnected) drawing.top.after(probe);
  drawing.pitch = measure_pitch();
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
// is fresh when the observer reports, so measuring costs nothing. What the measure calls for
// is done in the next animation frame, not here: placing rows changes the sizes the observer
// watches (the first row drawn is observed, so a new one reports at once), and a change made
// while it reports is one it cannot deliver in the same frame. Rows are placed again only when
// something moved, so a list at rest stays where it is.
function remeasure() {
  if (!drawing?.windowed || !drawing.list.isConnected) return;
  const measured = drawing;
  const pitch = measure_pitch();
  const offset = rows_top();
  cancelAnimationFrame(remeasure_frame);
  remeasure_frame = requestAnimationFrame(() => {
    if (drawing !== measured || !measured.list.isConnected) return;
    if (pitch !== 0 && (pitch !== drawing.pitch || offset !== drawing.offset)) {
      drawing.pitch = pitch;
      drawing.offset = offset;
      place(true);
    } else {
      place(false);
    }
  });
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

// Whether the row marked selected is drawn in the list's view, wholly or in part.
function selected_row_in_view(list) {
  const row = list.querySelector('.entry-item.selected');
  if (!row) return false;
  const box = list.getBoundingClientRect();
  const r = row.getBoundingClientRect();
  return r.height > 0 && r.bottom > box.top && r.top < box.bottom;
}

// Draws the rows of `records` into `list` after the `leading` nodes (a banner, say), each
// built by build_row(record).
// The list keeps its scroll position when it is drawn again (a selection, a star, a copy, a
// keystroke in the search); `fresh` (another section's list) starts it at the top. With
// `selected(record)`, a selected row that was in view before stays in view, wherever the
// records put it now (a rename, another order).
export function draw_rows(list, leading, records, build_row, { fresh = false, selected = null } = {}) {
  observer?.disconnect();
  const windowed = records.length > WINDOW_MIN_ROWS;
  const before = drawing?.list === list ? drawing : null;
  // The cursor stays on its record through a redraw (a keystroke, a selection), and so does the
  // focus when the list had it.
  const had_focus = list.contains(document.activeElement);
  const cursor = before?.cursor && records.includes(before.cursor) ? before.cursor : records[0] ?? null;
  const keep_selected = selected !== null && selected_row_in_view(list);
  list.setAttribute('role', 'listbox');
  drawing = {
    list, records, build_row, windowed, built: new Map(), start: -1, end: -1, pitch: 0, offset: 0,
    top: windowed ? el('div', { class: 'entry-list-spacer', 'aria-hidden': 'true' }) : null,
    bottom: windowed ? el('div', { class: 'entry-list-spacer', 'aria-hidden': 'true' }) : null,
    leading, observed_list: null, observed_row: null, cursor,
  };
  // Read while the list is still laid out, before it changes.
  const view = { scroll: fresh ? 0 : list.scrollTop, height: list.clientHeight };
  draw_records(list, leading, records, before, view);
  if (keep_selected) {
    const at = records.findIndex(selected);
    if (at !== -1) scroll_into_view(at);
  }
  if (had_focus) focus_control(drawing.built.get(drawing.cursor), { preventScroll: true });
}

function draw_records(list, leading, records, before, view) {
  const { windowed } = drawing;
  if (!windowed) {
    list.replaceChildren(...leading, ...records.map(row_for));
    drawing.start = 0;
    drawing.end = records.length;
    mark_list_stop();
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
  if (drawing) {
    drawing.list.removeAttribute('role');
    drawing.list.removeAttribute('tabindex');
  }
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

// Scrolls the list the least that shows the row of the record at `at` whole, and draws the rows
// there. A long list's row may not exist yet: the list first goes where the rows' pitch puts it,
// then the row drawn there is brought wholly into view (rows are not whole pixels high, so the
// pitch can miss by a few).
function scroll_into_view(at) {
  const { list, records, windowed } = drawing;
  if (windowed) {
    // Rows drawn while the column was hidden were not measured yet: the scroll needs the true pitch.
    if (!drawing.pitch) {
      drawing.pitch = measure_pitch();
      if (drawing.pitch > 0) {
        drawing.offset = rows_top();
        place(true);
      }
    }
    const pitch = drawing.pitch || ESTIMATED_PITCH;
    const top = drawing.offset + at * pitch;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + pitch > list.scrollTop + list.clientHeight) list.scrollTop = top + pitch - list.clientHeight;
    place(false);
  }
  const row = drawing.built.get(records[at]);
  if (!row) return;
  const view_top = list.getBoundingClientRect().top + list.clientTop;
  const r = row.getBoundingClientRect();
  if (r.top < view_top) list.scrollTop -= Math.ceil(view_top - r.top);
  else if (r.bottom > view_top + list.clientHeight) list.scrollTop += Math.ceil(r.bottom - view_top - list.clientHeight);
  else return;
  if (windowed) place(false);
}

// Puts the cursor on the record at `index`: its row is drawn, scrolled into view and focused.
function move_cursor(index) {
  const { records, built } = drawing;
  if (records.length === 0) return;
  const at = Math.max(0, Math.min(records.length - 1, index));
  const old = built.get(drawing.cursor);
  if (old) mark_cursor(old, false);
  drawing.cursor = records[at];
  if (drawing.windowed) scroll_into_view(at);
  const row = row_for(drawing.cursor);
  mark_cursor(row, true);
  mark_list_stop();
  focus_control(row);
}

const CURSOR_KEYS = {
  ArrowDown: (at) => at + 1,
  ArrowUp: (at) => at - 1,
  Home: () => 0,
  End: () => Infinity,
};

function on_list_key(event) {
  if (!drawing || event.altKey || event.ctrlKey || event.metaKey) return;
  const row = event.target.closest?.('.entry-item');
  if (event.key === 'Enter' && (row === event.target || event.target === drawing.list)) {
    event.preventDefault();
    if (row !== event.target) move_cursor(drawing.records.indexOf(drawing.cursor));
    drawing.built.get(drawing.cursor)?.click();
    return;
  }
  const step = CURSOR_KEYS[event.key];
  if (!step || (row !== event.target && event.target !== drawing.list)) return;
  event.preventDefault();
  const at = drawing.records.indexOf(drawing.cursor);
  move_cursor(step(at === -1 ? 0 : at));
}

// A row clicked with the pointer takes the cursor, so the keys go on from there.
function on_list_pointer(event) {
  const row = event.target.closest?.('.entry-item');
  if (!drawing || !row) return;
  for (const [record, built] of drawing.built) {
    if (built !== row) continue;
    const old = drawing.built.get(drawing.cursor);
    if (old) mark_cursor(old, false);
    drawing.cursor = record;
    mark_cursor(row, true);
    mark_list_stop();
    return;
  }
}

// Follows the list column's scrolling and keys; wired once.
export function wire_row_window(list) {
  list?.addEventListener('scroll', () => {
    if (drawing?.windowed && drawing.list === list) place(false);
  }, { passive: true });
  list?.addEventListener('keydown', on_list_key);
  list?.addEventListener('pointerdown', on_list_pointer);
  // The list itself is a stop only while the cursor's row is not drawn: it hands the focus on.
  list?.addEventListener('focus', (event) => {
    if (drawing && event.target === list && !handing_focus) move_cursor(drawing.records.indexOf(drawing.cursor));
  });
}
