// What an attachment's bytes become in the page. The core hands them over as Base64 text; the
// type the viewer shows them as is taken from the file name alone, never from the bytes.

// Names ending in one of these (after a dot, any letter case) are shown as images.
const IMAGE_TYPES = Object.freeze({
  png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', webp: 'image/webp', bmp: 'image/bmp',
});

// Everything else is framed with the type its extension names here, else as plain bytes.
const FRAMED_TYPES = Object.freeze({
  pdf: 'application/pdf',
  txt: 'text/plain',
  html: 'text/html',
  htm: 'text/html',
  css: 'text/css',
  json: 'application/json',
  xml: 'application/xml',
  svg: 'image/svg+xml',
  mp4: 'video/mp4',
  webm: 'video/webm',
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
});

const UNKNOWN_TYPE = 'application/octet-stream';

// How the viewer shows each framed type the webview cannot draw from an object URL: text in the
// page, markup in a frame of its own text, PDF pages on canvases. Any other type plays in the
// page's own players.
const SHOWN_AS = Object.freeze({
  'text/plain': 'text', 'text/css': 'text', 'application/json': 'text', 'application/xml': 'text',
  'text/html': 'markup', 'image/svg+xml': 'markup', 'application/pdf': 'pdf', [UNKNOWN_TYPE]: 'text',
});

// 'text', 'markup', 'pdf', or 'player' for video and sound.
export function shown_as(mime) {
  return Object.hasOwn(SHOWN_AS, mime) ? SHOWN_AS[mime] : 'player';
}

// The bytes as text: UTF-8, with anything that is no UTF-8 as the replacement character. With
// `strict`, bytes that are no UTF-8 text (a NUL, a broken sequence) give null instead: a file of
// unknown type is shown only when it is text.
export function text_of(bytes, { strict = false } = {}) {
  if (!strict) return new TextDecoder('utf-8').decode(bytes);
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
  return text.includes('\0') ? null : text;
}

// The image type for a name like "photo.JPG", or null when the name is no image's.
export function image_type_for_filename(name) {
  const match = /\.([^.]*)$/.exec(String(name ?? ''));
  const extension = match?.[1].toLowerCase();
  return extension && Object.hasOwn(IMAGE_TYPES, extension) ? IMAGE_TYPES[extension] : null;
}

// The extension is what follows the last dot, or the whole name when it has none, so a file
// called just "pdf" is framed as a PDF document.
export function mime_type_for_filename(name) {
  const text = String(name ?? '');
  const extension = text.slice(text.lastIndexOf('.') + 1).toLowerCase();
  return Object.hasOwn(FRAMED_TYPES, extension) ? FRAMED_TYPES[extension] : UNKNOWN_TYPE;
}

// Standard Base64 with padding, as the core writes it; anything else throws.
export function bytes_from_base64(text) {
  const binary = atob(base64_text(text));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The core's answer to get_attachment as the text it must be; an empty error falls back to the
// caller's own failure text.
export function base64_text(answer) {
  if (typeof answer !== 'string') throw new Error('');
  return answer;
}
