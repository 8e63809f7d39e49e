// How a note's text is shown: its title, its plain view, its count line and the Plain/Rendered
// switch. The detail, the viewer, the full-screen view and the editor share these.
import { count_words_and_chars } from '../frame/text.js';
import { el } from '../frame/dom.js';
import { append_lines, BLOCKS_FROM, plain_blocks, render_markdown_blocks, render_markdown_subset } from './markdown.js';

export function is_markdown_note(note) {
  return note?.format === 'markdown';
}

export function note_title(note) {
  return note?.title || 'Untitled';
}

export function note_content(note) {
  return typeof note?.content === 'string' ? note.content : '';
}

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function format_note_counts(text) {
  const { words, chars } = count_words_and_chars(text);
  return `${plural(words, 'word')}, ${plural(chars, 'character')}`;
}

// A long text comes in blocks that the style sheet lets the webview skip while they are out of
// sight: one text of half a megabyte on one line took the webview over a second to lay out.
// Every block is in the page, so selecting and copying work as for a short text. A block
// ends after a line feed where one comes soon enough, so most notes look the same; a very
// long line gets a line break where a block ends.
const LINE_CHARS_GUESS = 80;

function plain_block(text) {
  const block = el('div', { class: 'note-plain-block' });
  const lines = text.split('\n').reduce((sum, line) => sum + Math.max(1, Math.ceil(line.length / LINE_CHARS_GUESS)), 0);
  block.style.setProperty('--note-block-lines', String(lines));
  append_lines(block, text);
  return block;
}

export function plain_view(text) {
  const view = document.createDocumentFragment();
  if (typeof text === 'string' && text.length >= BLOCKS_FROM) {
    view.append(...plain_blocks(text).map(plain_block));
  } else {
    append_lines(view, text ?? '');
  }
  return view;
}

// Stops the block drawing of the long note a content element shows, if any.
const stop_blocks = new WeakMap();

// Fills a content element with the plain or the rendered view of a text; the style sheet sets
// rendered markdown in the reading face. A long text is rendered block by block as it comes
// into view.
export function show_note_view(content, view, text) {
  const rendered = view === 'rendered';
  stop_blocks.get(content)?.();
  stop_blocks.delete(content);
  if (rendered && typeof text === 'string' && text.length >= BLOCKS_FROM) {
    stop_blocks.set(content, render_markdown_blocks(content, text));
  } else {
    content.replaceChildren(rendered ? render_markdown_subset(text) : plain_view(text));
  }
  content.classList.toggle('note-rendered', rendered);
}

// Shows the plain view in the switch (while find marks show, that is what the content holds).
export function mark_plain_active(bar) {
  for (const button of bar?.querySelectorAll('.note-format-btn') ?? []) {
    button.classList.toggle('active', button.getAttribute('data-view') === 'plain');
  }
}

// The Plain/Rendered switch: the clicked button becomes the active one and the content shows
// that view of the text the view holds now. The find box and its count stay as they were.
export function wire_format_switch(bar, content, current_text) {
  bar.addEventListener('click', (event) => {
    const button = event.target.closest('.note-format-btn');
    if (!button || !bar.contains(button)) return;
    for (const other of bar.querySelectorAll('.note-format-btn')) other.classList.toggle('active', other === button);
    show_note_view(content, button.getAttribute('data-view'), current_text());
  });
}
