// Some dialog texts are fixed English once the dialog has set them, whatever the language: the
// node leaves the page's translation so that a change of language does not put the markup's
// text back over them.
export function set_fixed_text(node, text) {
  if (!node) return;
  node.removeAttribute('data-i18n');
  node.textContent = text;
}
