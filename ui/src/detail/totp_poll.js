// The authenticator code poll: one request at once, then one a second while the detail that
// started it still shows. Requests are numbered and only an answer newer than the last one
// written is shown, so a slow answer never replaces a fresher code. The poll ends when its
// detail leaves the panel, when another 2FA detail is drawn, and when the vault locks or is
// erased; drawing the detail again starts a new one.
import * as core from '../frame/command_client.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';

// The poll running for the 2FA detail that shows, or null.
let current_poll = null;

export const totp_poll_running = () => current_poll !== null;
export const totp_poll_entry_id = () => current_poll?.id ?? null;

// Whether the shown code is asked for again every second (after its first answer).
export const totp_poll_ticking = () => current_poll !== null && current_poll.timer !== null;

const TICK_MS = 1000;
const PERIOD_SECONDS = 30;

export function stop_totp_poll() {
  const poll = current_poll;
  if (poll === null) return;
  poll.stopped = true;
  if (poll.timer !== null) clearInterval(poll.timer);
  current_poll = null;
}

forget_on_lock(stop_totp_poll);

// "123 456" for a code of six characters; any other code unchanged.
function group_totp_code(code) {
  const text = String(code ?? '');
  return text.length === 6 ? `${text.slice(0, 3)} ${text.slice(3)}` : text;
}

function show_code(view, answer) {
  view.code.textContent = group_totp_code(answer.code);
  const seconds = Number(answer.seconds_remaining);
  if (!Number.isFinite(seconds)) return;
  view.seconds.textContent = `${seconds}s`;
  view.fill.style.transform = `scaleX(${Math.min(Math.max(seconds / PERIOD_SECONDS, 0), 1)})`;
  view.bar.setAttribute('aria-valuenow', String(seconds));
}

function still_drawn(poll) {
  return !poll.stopped && poll.view.root.isConnected && poll.epoch === lock_epoch();
}

// One tick for the poll's entry; the answer is written only into the drawing that asked.
async function refresh_totp_code(poll) {
  if (!still_drawn(poll)) {
    if (current_poll === poll) stop_totp_poll();
    return;
  }
  poll.asked += 1;
  const number = poll.asked;
  let answer;
  try {
    answer = await core.get_totp_code(poll.id);
  } catch {
    return; // the code and the bar keep their last state
  }
  if (!still_drawn(poll) || number <= poll.written) return;
  poll.written = number;
  show_code(poll.view, answer ?? {});
}

// view: { root, code, seconds, fill, bar } of the drawn detail.
export async function start_totp_poll(id, view) {
  stop_totp_poll();
  const poll = { id, view, epoch: lock_epoch(), asked: 0, written: 0, timer: null, stopped: false };
  current_poll = poll;
  await refresh_totp_code(poll);
  if (poll.stopped || !still_drawn(poll)) {
    if (current_poll === poll) stop_totp_poll();
    return;
  }
  poll.timer = setInterval(() => { refresh_totp_code(poll); }, TICK_MS);
}
