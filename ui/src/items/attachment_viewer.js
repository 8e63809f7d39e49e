// The in-page attachment viewer: images, video, sound, texts, markup and PDF documents without
// leaving the window.
//
// The webview draws nothing in a frame whose document comes from an object URL, so only the
// players take one. Texts go into the page as a text node, never as markup. HTML and SVG are
// framed from their own text (srcdoc) in a sandbox with no permission at all: no script runs in
// the frame, it has an origin of its own, and a policy of its own lets it load nothing; nothing
// inside an attachment can reach the page or the host. PDF pages are drawn on canvases by the PDF library. The viewer holds at most one object
// URL and one PDF document, and lets them go whenever it closes or shows something else;
// locking closes it.
import * as core from '../frame/command_client.js';
import { by_id, el } from '../frame/dom.js';
import { focus_holder } from '../frame/focus_hold.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import {
  base64_text, bytes_from_base64, image_type_for_filename, mime_type_for_filename, shown_as, text_of,
} from './attachment_content.js';
import { show_pdf_pages } from './pdf_pages.js';
import { document_scroller, scroll_by_key } from './viewer_scroll_keys.js';
import { focus_control } from '../frame/focus_ring.js';

// The object URL of what the viewer shows; revoked when it closes.
let viewer_blob_url = null;

export const viewer_object_url = () => viewer_blob_url;

const VIEWER = 'attachment-viewer-modal';
const NOTHING_TO_SHOW = 'This file cannot be shown here.';
// Put before the markup of a framed file: the frame loads nothing at all, not even from the
// page's own origin, whatever the markup asks for; and the file is drawn in standards mode.
const INERT_HEAD = '<!DOCTYPE html><meta http-equiv="Content-Security-Policy" content="default-src \'none\'">';

// Stops the PDF document being drawn, if any.
let stop_pdf = null;

function forget_shown_content() {
  const content = by_id('attachment-viewer-content');
  // A player keeps loading after it leaves the page; it is stopped first. The player goes
  // before its URL is revoked, so nothing asks for a revoked URL.
  for (const player of content?.querySelectorAll('video, audio') ?? []) {
    player.pause();
    player.removeAttribute('src');
    player.load();
  }
  stop_pdf?.();
  stop_pdf = null;
  content?.replaceChildren();
  const title = by_id('attachment-viewer-title');
  if (title) title.textContent = '';
  if (viewer_blob_url) URL.revokeObjectURL(viewer_blob_url);
  viewer_blob_url = null;
}

function close_attachment_viewer() {
  close_dialog(VIEWER);
  forget_shown_content();
}

function text_element(text) {
  if (text === null) return el('p', { class: 'attachment-viewer-none' }, NOTHING_TO_SHOW);
  const pre = el('pre', { class: 'attachment-viewer-text' });
  pre.textContent = text;
  return pre;
}

function pdf_element(name, bytes) {
  const box = el('div', { class: 'attachment-viewer-pdf', title: name });
  // Pages are measured against the box, so they are laid out once it is in the viewer.
  requestAnimationFrame(() => {
    if (!box.isConnected) return;
    stop_pdf = show_pdf_pages(box, bytes, { on_error: () => box.replaceWith(text_element(null)) });
  });
  return box;
}

function content_element(name, content) {
  switch (content.type) {
    case 'image':
      return el('img', { class: 'attachment-viewer-image', src: content.dataUrl, alt: name });
    case 'text':
      return text_element(content.text);
    case 'markup':
      // The sandbox attribute comes before the document, so the first load is already sandboxed.
      // The frame is no Tab stop: the focus is taken back from it (keep_keys_out_of_frame).
      return el('iframe', {
        class: 'attachment-viewer-frame', sandbox: '', tabindex: '-1', title: name, srcdoc: INERT_HEAD + content.text,
      });
    case 'pdf':
      return pdf_element(name, content.bytes);
    default:
      break;
  }
  viewer_blob_url = content.blobUrl;
  if (content.mime.startsWith('video/')) {
    return el('video', {
      class: 'attachment-viewer-video', controls: true, playsinline: true, title: name, src: content.blobUrl,
    });
  }
  return el('audio', { class: 'attachment-viewer-audio', controls: true, title: name, src: content.blobUrl });
}

// content: { type: 'image', dataUrl }, { type: 'text', text } (null: not text),
// { type: 'markup', text }, { type: 'pdf', bytes } or { type: 'embed', blobUrl, mime }
function open_attachment_viewer(title, content) {
  close_attachment_viewer();
  by_id('attachment-viewer-title').textContent = title;
  by_id('attachment-viewer-content').replaceChildren(content_element(title, content));
  open_dialog(VIEWER);
}

// What the viewer is handed for a file of this name and these bytes.
function viewer_content(name, bytes) {
  const mime = mime_type_for_filename(name);
  switch (shown_as(mime)) {
    case 'text':
      return { type: 'text', text: text_of(bytes, { strict: mime === 'application/octet-stream' }) };
    case 'markup':
      return { type: 'markup', text: text_of(bytes) };
    case 'pdf':
      return { type: 'pdf', bytes };
    default:
      return { type: 'embed', blobUrl: URL.createObjectURL(new Blob([bytes], { type: mime })), mime };
  }
}

// Fetches the attachment and shows it. An answer that arrives after a lock is dropped: the
// viewer must not open over a locked vault.
export async function view_attachment(id, name) {
  const epoch = lock_epoch();
  const answer = await core.get_attachment(id);
  if (epoch !== lock_epoch()) return;
  const image_type = image_type_for_filename(name);
  if (image_type) {
    open_attachment_viewer(name, { type: 'image', dataUrl: `data:${image_type};base64,${base64_text(answer)}` });
    return;
  }
  open_attachment_viewer(name, viewer_content(name, bytes_from_base64(answer)));
}

// A click inside a framed document gives that document the focus, and with it every key: having
// no script, it never hands Escape on, and the viewer could no longer be closed from the
// keyboard. The page sees its window lose the focus then, and takes it back at once to the
// viewer's close button, where the viewer put it on opening. The document still scrolls under
// the pointer.
function keep_keys_out_of_frame() {
  window.addEventListener('blur', () => {
    setTimeout(() => {
      if (document.activeElement?.matches('#attachment-viewer-content > .attachment-viewer-frame')) {
        focus_control(by_id('attachment-viewer-close'));
      }
    });
  });
}

// The focus stays on the close button, or falls to the page's body after a click into the
// document, so the viewer reads the keys that move through a document while it is the top layer
// and scrolls the document itself.
function scroll_shown_document(event) {
  const overlay = by_id(VIEWER);
  if (event.defaultPrevented || !overlay || focus_holder() !== overlay) return;
  if (event.target !== document.body && !overlay.contains(event.target)) return;
  const content = by_id('attachment-viewer-content');
  if (content && scroll_by_key(document_scroller(content), event)) event.preventDefault();
}

export function wire_attachment_viewer() {
  keep_keys_out_of_frame();
  document.addEventListener('keydown', scroll_shown_document);
  register_dialog(VIEWER, {
    on_escape: close_attachment_viewer,
    on_close: forget_shown_content,
    focus: '#attachment-viewer-close',
  });
  by_id('attachment-viewer-close')?.addEventListener('click', close_attachment_viewer);
  forget_on_lock(close_attachment_viewer);
}
