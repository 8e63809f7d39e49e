// The credits dialog, opened from the settings dialog's footer over it: the clip the program
// carries among the page's assets, looping until the dialog closes.
//
// The webview's media player cannot read the program's own URL scheme, so the clip is fetched
// from the page's origin and played from a blob: URL, which is given back on every closing.
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { close_dialog, is_dialog_open, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';

const CREDITS = 'miraq-video-modal';
const CLIP = 'assets/miraq.mp4';
const LOAD_FAILED = 'Video couldn’t load. If the file is HEVC/H.265, re-encode it to H.264 for compatibility.';

let clip_url = null;
// Counts openings and closings: a clip that arrives after its dialog closed is not played.
let showing = 0;

const video = () => by_id('miraq-video');
const error_line = () => by_id('miraq-video-error');

function clip_address() {
  return new URL(CLIP, document.baseURI).href;
}

async function fetch_clip() {
  const answer = await fetch(clip_address());
  if (!answer.ok) throw new Error(`the clip answered ${answer.status}`);
  return answer.blob();
}

async function load_and_play(player, this_showing) {
  let clip;
  try {
    clip = await fetch_clip();
  } catch {
    if (this_showing === showing) show_message(error_line(), LOAD_FAILED);
    return;
  }
  if (this_showing !== showing) return;
  clip_url = URL.createObjectURL(clip);
  player.src = clip_url;
  player.load();
  player.currentTime = 0;
  // a start refused by the webview's autoplay rules leaves the player's own controls
  player.play().catch(() => {});
}

function release_clip() {
  showing += 1;
  const player = video();
  if (player) {
    player.pause();
    player.removeAttribute('src');
    player.load();
  }
  if (clip_url !== null) URL.revokeObjectURL(clip_url);
  clip_url = null;
}

export function play_credits_video() {
  const player = video();
  if (!by_id(CREDITS) || !player) return;
  if (is_dialog_open(CREDITS)) release_clip();
  clear_message(error_line());
  open_dialog(CREDITS);
  showing += 1;
  load_and_play(player, showing);
}

function close_credits_video() {
  if (!by_id(CREDITS) || !video()) return;
  close_dialog(CREDITS);
}

export function wire_credits_dialog() {
  // it lies over the settings dialog, which stays open beneath it
  register_dialog(CREDITS, { keeps_settings: true, focus: '#miraq-video-close', on_close: release_clip });
  by_id('miraq-video-close')?.addEventListener('click', close_credits_video);
  // The clip does not play on, with its sound, under the lock overlay.
  forget_on_lock(() => { if (is_dialog_open(CREDITS)) close_credits_video(); });
  video()?.addEventListener('error', () => {
    if (video().getAttribute('src')) show_message(error_line(), LOAD_FAILED);
  });
}
