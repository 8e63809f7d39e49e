// Copying selected text (Ctrl+C, Ctrl+Insert, or a cut from a field) goes through the host's copy as the Copy
// buttons' copies do. The web engine's own copy would offer the text without the clipboard managers' secret
// hint, mark it for keeping when the program ends, and arm no clear; everything in the page is vault content or
// typed into it, so every copy of a selection takes the host's way. The page cancels the engine's copy and sends
// the same text itself.
import { copy_to_clipboard } from './clipboard.js';

// Views whose selection the engine's plain text would copy wrongly read it themselves.
const readers = [];

// reader(range): the text the selection copies as, or null when the range is not in the reader's view.
export function read_selection_with(reader) {
  readers.push(reader);
}

const focused_field = () => {
  const field = document.activeElement;
  return field && (field.localName === 'input' || field.localName === 'textarea') ? field : null;
};

// A masked password is never copied out of its field, as the engine itself refuses to.
const is_masked = (field) => field.localName === 'input' && field.type === 'password';

function page_selection_text() {
  const selection = document.getSelection();
  if (!selection) return '';
  if (selection.rangeCount > 0 && !selection.isCollapsed) {
    const range = selection.getRangeAt(0);
    for (const reader of readers) {
      const text = reader(range);
      if (text !== null) return text;
    }
  }
  // In a number field the selection has no selectionStart; the engine answers its selected text here, with the
  // document's selection collapsed at the field.
  return selection.toString();
}

// The text a copy takes now: the selected part of the focused field, else the page's selection; '' for none.
function selected_text() {
  const field = focused_field();
  if (field && is_masked(field)) return '';
  if (field && field.selectionStart !== null) return field.value.slice(field.selectionStart, field.selectionEnd);
  return page_selection_text();
}

// Whether a copy would take anything. With nothing selected the engine's copy would put an empty text on the
// clipboard in place of what the user copied in another program.
export const has_selection_to_copy = () => selected_text() !== '';

function copy_selection(event) {
  event.preventDefault();
  const text = selected_text();
  if (text !== '') copy_to_clipboard(text, 'failure');
}

// A cut takes the text out of a field the user can edit as the engine's own would, heard by the field's input
// listeners; elsewhere there is nothing to take.
function cut_selection(event) {
  event.preventDefault();
  const field = focused_field();
  if (!field || field.readOnly || field.disabled) return;
  const text = selected_text();
  if (text === '') return;
  copy_to_clipboard(text, 'failure');
  document.execCommand('delete');
}

export function wire_selection_copy() {
  document.addEventListener('copy', copy_selection);
  document.addEventListener('cut', cut_selection);
}
