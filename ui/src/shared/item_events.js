// An item view that changed items of a kind (saved, added, moved to the trash) announces it;
// whoever holds that kind's list subscribes and fetches it again. The views thus never call
// the lists, and the lists never need to know which view changed what.
const listeners = [];

export function on_items_changed(listener) {
  listeners.push(listener);
}

// Settles once every listener has. A list that cannot be fetched again is its reload's to tell
// (it keeps the list it had and says so in its own toast) and settles all the same; only a
// fault no listener expected (a list that cannot be drawn) makes this fail, which the view then
// tells apart from a change that did not go through.
export function items_changed(kind) {
  return Promise.all(listeners.map((listener) => listener(kind))).then(() => undefined);
}
