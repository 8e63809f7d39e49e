// A drawing that is replaced takes the focused control with it, and the focus falls to the page's
// body: the next Tab would start again at the header. Where a redraw replaces what had the focus,
// the focus goes to the control's replacement instead: the new element of the same id, else one of
// the same tag and data attributes that stands for it (the closest in classes), else, when the
// control itself went (a code hidden once used), the first control after it that is still there,
// or the nearest before it.
import { is_drawn } from './dom.js';
import { focus_in_view } from './focus_ring.js';

const CONTROLS = 'button, input, select, textarea, a[href], [tabindex]';

const can_take_focus = (element) => !element.disabled && !element.closest('[inert]') && is_drawn(element);

const data_attributes = (element) => [...element.attributes].filter((a) => a.name.startsWith('data-')).map((a) => [a.name, a.value]);

// What finds an element's replacement in a new drawing.
function key_of(element) {
  return { tag: element.tagName, id: element.id, data: data_attributes(element), classes: [...element.classList] };
}

function same_data(element, data) {
  const own = data_attributes(element);
  return own.length === data.length && data.every(([name, value]) => element.getAttribute(name) === value);
}

const same_classes = (element, classes) => element.classList.length === classes.length
  && classes.every((c) => element.classList.contains(c));

// Whether the candidate takes the place of the control of `key`: for a control with an id (which
// went), one drawn alike (Hide codes for Reveal codes); for one without, one with no id of its own
// (which names another control) and, when no data attribute tells them apart, a shared class.
function stands_for(candidate, { id, data, classes }, shared) {
  if (id) return same_classes(candidate, classes);
  return !candidate.id && (data.length > 0 || shared > 0);
}

function replacement(parent, key) {
  if (key.id) {
    const same = parent.querySelector(`#${CSS.escape(key.id)}`);
    if (same) return can_take_focus(same) ? same : null;
  }
  let best = null;
  let best_shared = -1;
  for (const candidate of parent.getElementsByTagName(key.tag)) {
    if (!same_data(candidate, key.data) || !can_take_focus(candidate)) continue;
    const shared = key.classes.filter((c) => candidate.classList.contains(c)).length;
    if (stands_for(candidate, key, shared) && shared > best_shared) {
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
      focus_in_view(found);
      return;
    }
  }
}
