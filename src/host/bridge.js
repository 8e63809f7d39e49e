// The page's one door to the host, injected into the top frame before the page's own scripts:
// window.__QUORIX__ (frozen, not replaceable).
//
//   invoke(cmd, args = {})  -> Promise   a command by name ("get_app_version"), or a host-module operation by
//                                        its key ("host:<module>|<operation>"); resolves with the answer's
//                                        JSON value, rejects with the error text (a string)
//   listen(event, cb)       -> unlisten  synchronous; cb({ event, id, payload }) on every delivery
//   emit(event, payload)    -> Promise   delivers the event to every listener of the page
//   dialog.open(options) / dialog.save(options)                       -> path, list of paths, or null
//   dialog.message(text, options) / ask(text, options) / confirm(text, options) -> true / false
//   clipboard.writeText(text) / clipboard.clear()                     -> null
//   opener.openUrl(url)                  -> null   (https:// and http:// only)
//   shell.open(target)                   -> null   (mailto:, tel:, http(s)://)
//   window.<query>() (isMaximized, isMinimized, isFocused, innerSize, title, ...), window.toggleMaximize()
//   app.getName() / getVersion() / getIdentifier() / getHostVersion()
//   path.<operation>(args), log.error(msg) / warn(msg) / info(msg)
//
// Events the host sends: "tray://lock" (null), "window://close-requested" (null; once the page listens for it,
// closing the window is left to the page), "window://focus-changed" (true/false),
// "window://minimized-changed" (true/false), "download://finished" ({url, path}: a download of the page was saved
// in the download folder) and "download://failed" ({url, error}).
(() => {
  'use strict';
  const TOKEN = '/*TOKEN*/';
  const LINK_OPENER = /*LINK_OPENER*/;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.quorix;
  if (!handler) return;
  // Captured before any page script runs, so a page that replaces them later cannot see the calls' token.
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toText = String;
  const freeze = Object.freeze;
  const define = Object.defineProperty;
  const reject = (reason) => Promise.reject(reason);

  function invoke(cmd, args) {
    let argsText;
    try {
      argsText = args === undefined ? '{}' : stringify(args);
    } catch (e) {
      return reject(toText((e && e.message) || e));
    }
    if (argsText === undefined) argsText = '{}';
    const text = '{"token":"' + TOKEN + '","cmd":' + stringify(toText(cmd)) + ',"args":' + argsText + '}';
    // The reply is the answer's JSON text; a failure rejects with an Error carrying the error's text.
    return post(text).then(parse, (failure) => {
      throw toText(failure && failure.message !== undefined ? failure.message : failure);
    });
  }

  const listeners = new Map();
  let nextId = 1;

  function listen(event, cb) {
    const name = toText(event);
    const id = nextId++;
    listeners.set(id, { event: name, cb });
    invoke('host:event|listen', { event: name, id }).catch(() => {});
    let active = true;
    return function unlisten() {
      if (!active) return;
      active = false;
      listeners.delete(id);
      invoke('host:event|unlisten', { event: name, id }).catch(() => {});
    };
  }

  function deliver(event, payloadText) {
    let payload = null;
    try {
      payload = parse(payloadText);
    } catch (_) {
      payload = null;
    }
    for (const [id, entry] of Array.from(listeners)) {
      if (entry.event !== event) continue;
      try {
        entry.cb({ event, id, payload });
      } catch (e) {
        setTimeout(() => {
          throw e;
        });
      }
    }
  }

  const op = (module, name) => (args) => invoke('host:' + module + '|' + name, args);
  const windowOp = (name) => () => invoke('host:window|' + name, { label: 'main' });
  const windowQueries = {
    scaleFactor: 'scale_factor', innerPosition: 'inner_position', outerPosition: 'outer_position',
    innerSize: 'inner_size', outerSize: 'outer_size', isFullscreen: 'is_fullscreen', isMinimized: 'is_minimized',
    isMaximized: 'is_maximized', isFocused: 'is_focused', isDecorated: 'is_decorated', isResizable: 'is_resizable',
    isMaximizable: 'is_maximizable', isMinimizable: 'is_minimizable', isClosable: 'is_closable',
    isVisible: 'is_visible', isEnabled: 'is_enabled', isAlwaysOnTop: 'is_always_on_top', title: 'title',
    theme: 'theme', currentMonitor: 'current_monitor', primaryMonitor: 'primary_monitor',
    availableMonitors: 'available_monitors', cursorPosition: 'cursor_position',
    toggleMaximize: 'internal_toggle_maximize',
  };
  const windowApi = {
    getAll: () => invoke('host:window|get_all_windows', {}),
    monitorFromPoint: (x, y) => invoke('host:window|monitor_from_point', { label: 'main', x, y }),
  };
  for (const [method, name] of Object.entries(windowQueries)) windowApi[method] = windowOp(name);

  const api = {
    invoke,
    listen,
    emit: (event, payload) => invoke('host:event|emit', { event: toText(event), payload: payload === undefined ? null : payload }),
    dialog: freeze({
      open: (options) => invoke('host:dialog|open', { options: options || {} }),
      save: (options) => invoke('host:dialog|save', { options: options || {} }),
      message: (message, options) => invoke('host:dialog|message', { message: toText(message), options: options || {} }),
      ask: (message, options) => invoke('host:dialog|ask', { message: toText(message), options: options || {} }),
      confirm: (message, options) => invoke('host:dialog|confirm', { message: toText(message), options: options || {} }),
    }),
    clipboard: freeze({
      writeText: (text) => invoke('host:clipboard|write_text', { text: toText(text) }),
      clear: () => invoke('host:clipboard|clear', {}),
    }),
    opener: freeze({ openUrl: (url) => invoke('host:opener|open_url', { url: toText(url) }) }),
    shell: freeze({ open: (target) => invoke('host:shell|open', { path: toText(target) }) }),
    window: freeze(windowApi),
    app: freeze({
      getName: op('app', 'name'),
      getVersion: op('app', 'version'),
      getIdentifier: op('app', 'identifier'),
      getHostVersion: op('app', 'host_version'),
    }),
    path: freeze({
      basename: op('path', 'basename'), dirname: op('path', 'dirname'), extname: op('path', 'extname'),
      isAbsolute: op('path', 'is_absolute'), join: op('path', 'join'), normalize: op('path', 'normalize'),
      resolve: op('path', 'resolve'), resolveDirectory: op('path', 'resolve_directory'),
    }),
    log: freeze({
      error: (message) => invoke('host:log|log', { level: 'error', message: toText(message) }),
      warn: (message) => invoke('host:log|log', { level: 'warn', message: toText(message) }),
      info: (message) => invoke('host:log|log', { level: 'info', message: toText(message) }),
    }),
  };
  define(api, '__deliver', { value: deliver });
  define(window, '__QUORIX__', { value: freeze(api), writable: false, configurable: false, enumerable: false });

  // Links meant for the system browser (a new window, or Ctrl/Shift held) go to the URL opener.
  if (LINK_OPENER) {
    window.addEventListener('click', (event) => {
      if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
      const link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
      if (!link || !link.href) return;
      if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
      let scheme;
      try {
        scheme = new URL(link.href).protocol;
      } catch (_) {
        return;
      }
      if (!['http:', 'https:', 'mailto:', 'tel:'].includes(scheme)) return;
      event.preventDefault();
      invoke('host:opener|open_url', { url: link.href }).catch(() => {});
    });
  }
})();
