// A drawing that is replaced takes the focused control with it, and the focus falls to the page's
// body: the next Tab would start again at the header. Where a redraw replaces what had the focus,
// the focus goes to the control's replacement instead: the new element of the same id, else of the
// same tag and data attributes (the closest in classes), else, when the control itself went (a code
// hidden once used), the first control after it that is still there, or the last before it.
const CONTROLS = 'button, input, select, textarea, a[href], [tabindex]';

const can_take_focus = (element) => !element.disabled && !element.closest('[inert]') && element.getClientRects().length > 0;

const data_attributes = (element) => [...element.attributes].filter((a) => a.name.startsWith('data-')).map((a) => [a.name, a.value]);

// What finds an element's replacement in a new drawing.
function key_of(element) {
  return { tag: element.tagName, id: element.id, data: data_attributes(element), classes: [...element.classList] };
}

function same_data(element, data) {
  const own = data_attributes(element);
  return own.length === data.length && data.every(([name, value]) => element.getAttribute(name) === value);
}

function replacement(parent, { tag, id, data, classes }) {
  if (id) {
    const found = parent.querySelector(`#${CSS.escape(id)}`);
    return found && can_take_focus(found) ? found : null;
  }
  let best = null;
  let best_shared = 0;
  for (const candidate of parent.getElementsByTagName(tag)) {
    if (candidate.id || !same_data(candidate, data) || !can_take_focus(candidate)) continue;
    const shared = classes.filter((c) => candidate.classList.contains(c)).length;
    // without data attributes only a shared class tells that it stands for the same control
    if ((data.length > 0 || shared > 0) && (best === null || shared > best_shared)) {
      best = candidate;
      best_shared = shared;
    }
  }
  return best;
}

// Replaces the parent's children with `nodes`; when the focus was on a control among the old ones,
// it goes to that control's replacement.
export function replace_keeping_focus(parent, ...nodes) {
  const focused = document.activeElement;
  if (!focused || focused === parent || !parent.contains(focused)) {
    parent.replaceChildren(...nodes);
    return;
  }
  const controls = [...parent.querySelectorAll(CONTROLS)];
  const at = Math.max(0, controls.indexOf(focused));
  // the control itself first, then those after it, then those before it, nearest first
  const keys = [focused, ...controls.slice(at + 1), ...controls.slice(0, at).reverse()].map(key_of);
  parent.replaceChildren(...nodes);
  if (focused.isConnected || (document.activeElement !== null && document.activeElement !== document.body)) return;
  for (const key of keys) {
    const found = replacement(parent, key);
    if (found) {
      found.focus({ preventScroll: true });
      return;
    }
  }
}
