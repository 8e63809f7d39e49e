// The keys that scroll a document shown in the attachment viewer. The viewer's focus stays on its
// close button (a framed document never keeps it), so the keys a reader uses to move through a
// document are taken by the viewer and applied to what scrolls: the text, the column of PDF
// pages, or the viewer's content box around an image.

// A step of the arrow keys, in pixels; the Page keys and Space move by a view less one step, so
// the line at the edge stays in sight.
const LINE = 40;

// The change the key asks for, or null when it is no scroll key: { top } or { left } to add, or
// { to: 'start' | 'end' }.
function scroll_of(event, view_height) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  const page = Math.max(LINE, view_height - LINE);
  switch (event.key) {
    case 'ArrowDown': return { top: LINE };
    case 'ArrowUp': return { top: -LINE };
    case 'ArrowRight': return { left: LINE };
    case 'ArrowLeft': return { left: -LINE };
    case 'PageDown': return { top: page };
    case 'PageUp': return { top: -page };
    case ' ': return { top: event.shiftKey ? -page : page };
    case 'Home': return { to: 'start' };
    case 'End': return { to: 'end' };
    default: return null;
  }
}

// Where the key goes instead: Space presses a focused button, and a player's controls take the
// arrows and Space for themselves.
function key_belongs_to_focus(event) {
  const focused = event.target instanceof Element ? event.target : null;
  if (focused?.closest('video, audio, input, textarea, select')) return true;
  return event.key === ' ' && Boolean(focused?.closest('button'));
}

const can_scroll = (element) => element !== null
  && (element.scrollHeight > element.clientHeight || element.scrollWidth > element.clientWidth);

// The element that scrolls the shown document: the shown element when it scrolls itself (a text,
// the PDF pages), else the content box. A framed document has an origin of its own, so the page
// can reach neither its document nor its scrolling: null.
export function document_scroller(content) {
  const shown = content.firstElementChild;
  if (shown instanceof HTMLIFrameElement) return null;
  if (can_scroll(shown)) return shown;
  return content;
}

// Scrolls by the key; answers whether it was a scroll key the viewer took.
export function scroll_by_key(scroller, event) {
  if (!scroller || key_belongs_to_focus(event)) return false;
  const change = scroll_of(event, scroller.clientHeight);
  if (!change) return false;
  if (change.to === 'start') scroller.scrollTop = 0;
  else if (change.to === 'end') scroller.scrollTop = scroller.scrollHeight;
  else if (change.top) scroller.scrollTop += change.top;
  else scroller.scrollLeft += change.left;
  return true;
}
