// Each item kind's views (its detail and its editor), registered once by main.js. The lists,
// the selection and the menus open items through here, so they never import the views and the
// views may use the lists freely.
const views = new Map();

export function register_views(kind, { render_detail, open_editor = null }) {
  views.set(kind, { render_detail, open_editor });
}

// more: what a view takes beside the record (a login's attachment list).
export function render_detail(kind, record, ...more) {
  views.get(kind)?.render_detail(record, ...more);
}

// record: the item to edit; none opens the editor for a new one.
export function open_editor(kind, record = null) {
  views.get(kind)?.open_editor?.(record);
}
