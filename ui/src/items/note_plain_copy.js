// Copying a selection out of a long note's plain view. That view comes in blocks (note_text.js),
// and the webview ends a line where a block ends in the text it copies: inside one long line
// that would add line breaks the note does not have, and a key or certificate kept on one line
// would come out broken. The copied text is read from the texts and line breaks selected.
import { read_selection_with } from '../shared/selection_copy.js';

const BLOCK = '.note-plain-block';

// Whether the selection lies inside one plain view in blocks (a block, or the view holding them).
function inside_plain_blocks(range) {
  const root = range.commonAncestorContainer;
  const element = root.nodeType === Node.ELEMENT_NODE ? root : root.parentElement;
  if (!element) return false;
  return element.closest(BLOCK) !== null || [...element.children].some((child) => child.matches(BLOCK));
}

function selected_text(range) {
  const walker = document.createTreeWalker(range.commonAncestorContainer, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  const parts = [];
  for (let node = walker.currentNode; node; node = walker.nextNode()) {
    if (!range.intersectsNode(node)) continue;
    if (node.nodeType === Node.TEXT_NODE) {
      const start = node === range.startContainer ? range.startOffset : 0;
      const end = node === range.endContainer ? range.endOffset : node.data.length;
      parts.push(node.data.slice(start, end));
    } else if (node.localName === 'br') {
      parts.push('\n');
    }
  }
  return parts.join('');
}

export function wire_plain_copy() {
  read_selection_with((range) => (inside_plain_blocks(range) ? selected_text(range) : null));
}
