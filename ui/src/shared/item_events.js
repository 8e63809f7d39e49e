// An item view that changed items of a kind (saved, added, moved to the trash) announces it;
// whoever holds that kind's list subscribes and fetches it again. The views thus never call
// the lists, and the lists never need to know which view changed what.
const listeners = [];

export function on_items_changed(listener) {
  listeners.push(listener);
}

// Settles once every listener has: a listener that fails makes it fail, so the view can tell
// a change that went through from a list that could not be fetched again.
export function items_changed(kind) {
  return Promise.all(listeners.map((listener) => listener(kind))).then(() => undefined);
}
