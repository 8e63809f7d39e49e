// The attachments of a login, drawn into the container the detail view leaves for them.
// (First version: the container stays empty; the attachments work draws the list, its
// loading state and the Add button here.)

// attachments: an array of attachment records, a pending list_attachments answer, or absent.
export function render_attachment_list(entry_id, attachments, container) {
  void entry_id;
  // A pending answer nobody waits for must not fail loudly when it is refused.
  if (typeof attachments?.then === 'function') attachments.then(null, () => {});
  container.replaceChildren();
}
