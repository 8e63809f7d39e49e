// The in-page attachment viewer: images, video, sound and framed documents without leaving the
// window.
//
// Every framed document is sandboxed with no permission at all: no script runs in it and it has
// an origin of its own, so nothing inside an attachment (an HTML page, an SVG drawing) can reach
// the page or the host's API. The viewer holds at most one object URL and revokes it whenever it
// closes or shows something else; locking closes it.
import * as core from '../frame/command_client.js';
import { by_id, el } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import { base64_text, bytes_from_base64, image_type_for_filename, mime_type_for_filename } from './attachment_content.js';

const VIEWER = 'attachment-viewer-modal';

function forget_shown_content() {
  const content = by_id('attachment-viewer-content');
  // A player keeps loading after it leaves the page; it is stopped first. The frame and the
  // player go before their URL is revoked, so nothing asks for a revoked URL.
  for (const player of content?.querySelectorAll('video, audio') ?? []) {
    player.pause();
    player.removeAttribute('src');
    player.load();
  }
  content?.replaceChildren();
  if (state.viewer_blob_url) URL.revokeObjectURL(state.viewer_blob_url);
  state.viewer_blob_url = null;
}

function close_attachment_viewer() {
  close_dialog(VIEWER);
  forget_shown_content();
}

function content_element(name, content) {
  if (content.type === 'image') {
    return el('img', { class: 'attachment-viewer-image', src: content.dataUrl, alt: name });
  }
  state.viewer_blob_url = content.blobUrl;
  if (content.mime.startsWith('video/')) {
    return el('video', {
      class: 'attachment-viewer-video', controls: true, playsinline: true, title: name, src: content.blobUrl,
    });
  }
  // A sandboxed frame has an origin of its own, and the webview's player inside it may not load
  // the page's object URL: sound plays in the page's own player, as video does.
  if (content.mime.startsWith('audio/')) {
    return el('audio', { class: 'attachment-viewer-audio', controls: true, title: name, src: content.blobUrl });
  }
  // The sandbox attribute comes before the source, so the first load is already sandboxed.
  return el('iframe', { class: 'attachment-viewer-frame', sandbox: '', title: name, src: content.blobUrl });
}

// content: { type: 'image', dataUrl } or { type: 'embed', blobUrl, mime }
function open_attachment_viewer(title, content) {
  close_attachment_viewer();
  by_id('attachment-viewer-title').textContent = title;
  by_id('attachment-viewer-content').replaceChildren(content_element(title, content));
  open_dialog(VIEWER);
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
  const mime = mime_type_for_filename(name);
  const blob_url = URL.createObjectURL(new Blob([bytes_from_base64(answer)], { type: mime }));
  open_attachment_viewer(name, { type: 'embed', blobUrl: blob_url, mime });
}

export function wire_attachment_viewer() {
  register_dialog(VIEWER, {
    on_escape: close_attachment_viewer,
    on_close: forget_shown_content,
    focus: '#attachment-viewer-close',
  });
  by_id('attachment-viewer-close')?.addEventListener('click', close_attachment_viewer);
  forget_on_lock(close_attachment_viewer);
}
