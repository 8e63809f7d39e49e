// Small text helpers shared by the views.
import { translate } from './i18n.js';

// A string with at least one character; anything else (missing, a number) is not text.
export function has_text(value) {
  return typeof value === 'string' && value !== '';
}

const HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

// Safe as element content and inside a single- or double-quoted attribute value.
export function escape_html(text) {
  if (text === undefined || text === null || text === '') return '';
  return String(text).replace(/[&<>"']/g, (c) => HTML_ESCAPES[c]);
}

export function count_words_and_chars(text) {
  if (typeof text !== 'string' || text === '') return { words: 0, chars: 0 };
  const trimmed = text.trim();
  return { words: trimmed === '' ? 0 : trimmed.split(/\s+/).length, chars: text.length };
}

export function copy_locked_text() {
  return translate('toast.copyLocked');
}
