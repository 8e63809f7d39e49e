// The only module that knows the object the desktop program injects into the page.
// Everything else reaches the host through these functions, so aligning the page with
// the host's shape is a change to this one file.
//
// Expected object, installed before any page script runs:
//   window.__QUORIX__ = {
//     invoke(cmd, args)      -> Promise<answer>   (rejects with the error text)
//     listen(event, cb)      -> unlisten           (cb({ event, id, payload }) for each emission)
//     dialog:    { open(options) -> Promise<path | path[] | null>, save(options) -> Promise<path | null> }
//     clipboard: { writeText(text) -> Promise, clear() -> Promise }
//     opener:    { openUrl(url) -> Promise }
//   }
// Window events arrive through listen() under the names below.

const HOST_EVENTS = Object.freeze({
  trayLock: 'tray://lock',
  // payload: true when the window gained focus, false when it lost it
  focusChanged: 'window://focus-changed',
  // payload: none; the host keeps the window open and leaves closing to the page
  closeRequested: 'window://close-requested',
  // payload: { url, path }: a download of the page was saved to path
  downloadFinished: 'download://finished',
  // payload: { url, error }: a download of the page was not saved
  downloadFailed: 'download://failed',
});

function host() {
  const h = globalThis.__QUORIX__;
  if (!h) throw new Error('Host bridge is not available');
  return h;
}

// A failure always comes back as an Error carrying the text, whatever the host rejected with.
function asError(reason) {
  if (reason instanceof Error) return reason;
  if (typeof reason === 'string') return new Error(reason);
  if (reason && typeof reason.message === 'string') return new Error(reason.message);
  return new Error(String(reason));
}

async function call(fn) {
  try {
    return await fn();
  } catch (e) {
    throw asError(e);
  }
}

export function invoke(cmd, args) {
  return call(() => host().invoke(cmd, args ?? {}));
}

// Handlers receive the event's payload alone, not the host's envelope around it.
function listen(event, handler) {
  return call(() => host().listen(event, (message) => handler(message?.payload)));
}

export function on_tray_lock(handler) {
  return listen(HOST_EVENTS.trayLock, () => handler());
}

export function on_focus_changed(handler) {
  return listen(HOST_EVENTS.focusChanged, (focused) => handler(focused === true));
}

export function on_close_requested(handler) {
  return listen(HOST_EVENTS.closeRequested, () => handler());
}

// The program saves the page's downloads itself and reports each outcome; a browser without the
// program reports nothing.
export function on_download_finished(handler) {
  return listen(HOST_EVENTS.downloadFinished, (payload) => handler({ url: String(payload?.url ?? ''), path: String(payload?.path ?? '') }));
}

export function on_download_failed(handler) {
  return listen(HOST_EVENTS.downloadFailed, (payload) => handler({ url: String(payload?.url ?? ''), error: String(payload?.error ?? '') }));
}

// options: { title, multiple, filters: [{ name, extensions: [..] }] }
export function open_file_dialog(options) {
  return call(() => host().dialog.open(options));
}

// options: { defaultPath, filters: [{ name, extensions: [..] }] }
export function save_file_dialog(options) {
  return call(() => host().dialog.save(options));
}

export function write_clipboard_text(text) {
  return call(() => host().clipboard.writeText(text));
}

export function clear_clipboard() {
  return call(() => host().clipboard.clear());
}

// Has the program remove everything the engine keeps for the page, in memory and in the data
// folder's files; resolves once it is gone.
export function clear_stored_page_data() {
  return invoke('host:webview|clear_all_browsing_data');
}

export function open_url(url) {
  return call(() => host().opener.openUrl(url));
}

// A stored URL opens as it is when it names http or https, else with https:// in front.
export function url_to_open(text) {
  return /^https?:\/\//i.test(text) ? text : `https://${text}`;
}
