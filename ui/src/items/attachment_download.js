// Hands an attachment to the webview's own download through a temporary link.
//
// The object URL must outlive the click: a webview may read the bytes only once its download
// has really started, and revoking the URL before that loses the file. In the program the host
// reports every download's outcome, which releases its URL; where nobody reports (a plain
// browser) the URL goes after a while that any download start fits in.
import * as core from '../frame/command_client.js';
import { el } from '../frame/dom.js';
import { on_download_failed, on_download_finished } from '../frame/host_bridge.js';
import { show_toast } from '../shared/toast.js';
import { lock_epoch } from '../shared/forget.js';
import { bytes_from_base64 } from './attachment_content.js';

export const UNREPORTED_DOWNLOAD_URL_MS = 60_000;

// object URL -> the timer that releases it when no report comes
const pending_urls = new Map();

function release(url) {
  if (!pending_urls.has(url)) return;
  clearTimeout(pending_urls.get(url));
  pending_urls.delete(url);
  URL.revokeObjectURL(url);
}

// A line break in the suggested name makes the web process refuse the download's header, and
// the download then never starts, so control characters never reach it (a run becomes one
// space). The program cleans the name further before it names a file.
const CONTROL_RUN = /[\u0000-\u001f\u007f-\u009f]+/g;

function download_name(name) {
  return String(name ?? '').replace(CONTROL_RUN, ' ');
}

function keep_until_started(url) {
  pending_urls.set(url, setTimeout(() => release(url), UNREPORTED_DOWNLOAD_URL_MS));
}

// Answers whether the download was handed over; an answer that arrives after a lock is dropped.
export async function download_attachment(id, name) {
  const epoch = lock_epoch();
  const answer = await core.get_attachment(id);
  if (epoch !== lock_epoch()) return false;
  const url = URL.createObjectURL(new Blob([bytes_from_base64(answer)]));
  const link = el('a', { href: url, download: download_name(name), class: 'hidden' });
  document.body.append(link);
  link.click();
  link.remove();
  keep_until_started(url);
  show_toast('Download started', 'success');
  return true;
}

// Only the program can tell where a download went, and only once it is there.
export function wire_attachment_downloads() {
  on_download_finished(({ url, path }) => {
    release(url);
    show_toast(path ? `Saved to ${path}` : 'Download saved', 'success');
  }).catch(() => {});
  on_download_failed(({ url, error }) => {
    release(url);
    show_toast(error ? `Download failed: ${error}` : 'Download failed', 'error');
  }).catch(() => {});
}
