// The page's one popover: custom selects, the icon picker, the context menus and the like.
// It places a panel at a point or under an anchor, closes it on a click outside (armed one task
// later, so the click or right-click that opened it cannot close it), optionally on Escape, and
// moves the focus among its items with the arrow keys. Popovers of one group are exclusive:
// opening one closes the others of its group. When it closes with the focus inside it (a choice
// made, Escape), the focus goes back to the control that had it when it opened.
import { focus_control } from '../frame/focus_ring.js';

const open_popovers = new Set();

// options:
//   element        the popover's root (what counts as inside, together with `inside`)
//   show, hide     how it shows and hides (default: the class "hidden")
//   panel          the element to place (default: element); with anchor or x/y it is placed
//   anchor         place the panel right under this element, as wide as it
//   x, y           place the panel's top left corner at these window coordinates
//   inside         more elements whose clicks count as inside
//   escape_closes  Escape closes it (default true)
//   items          selector of the items the arrow keys move among
//   focus_first    give its first item the focus on opening (a menu opened from the keyboard)
//   group          popovers of one group are exclusive
//   on_close       runs once when it closes, however it closed
export function open_popover(options) {
  const had_focus = document.activeElement;
  const popover = { ...options, closed: false };
  for (const other of [...open_popovers]) {
    if (other.group && other.group === popover.group && other.element !== popover.element) other.close();
    else if (other.element === popover.element) other.close();
  }
  const panel = popover.panel ?? popover.element;
  (popover.show ?? ((el) => el.classList.remove('hidden')))(popover.element);
  place(panel, popover);

  const inside = (target) => [popover.element, ...(popover.inside ?? [])].some((el) => el?.contains(target));
  const on_click = (event) => { if (!inside(event.target)) popover.close(); };
  const on_key = (event) => {
    if (event.key === 'Escape' && popover.escape_closes !== false) {
      // one Escape closes one thing: the dialog beneath stays
      event.stopPropagation();
      popover.close();
      return;
    }
    if (popover.items && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      event.preventDefault();
      move_focus(panel, popover.items, event.key === 'ArrowDown' ? 1 : -1);
    }
  };
  const arm = setTimeout(() => document.addEventListener('click', on_click, true), 0);
  popover.element.addEventListener('keydown', on_key);
  if (popover.focus_first && popover.items) move_focus(panel, popover.items, 1);

  popover.close = () => {
    if (popover.closed) return;
    popover.closed = true;
    clearTimeout(arm);
    document.removeEventListener('click', on_click, true);
    popover.element.removeEventListener('keydown', on_key);
    open_popovers.delete(popover);
    const focus_was_inside = popover.element.contains(document.activeElement) && document.activeElement !== had_focus;
    (popover.hide ?? ((el) => el.classList.add('hidden')))(popover.element);
    popover.on_close?.();
    if (focus_was_inside && had_focus !== document.body && had_focus?.isConnected) focus_control(had_focus);
  };
  open_popovers.add(popover);
  return popover;
}

export function close_popovers(group) {
  for (const popover of [...open_popovers]) {
    if (group === undefined || popover.group === group) popover.close();
  }
}

function place(panel, { anchor, x, y }) {
  if (anchor) {
    const box = anchor.getBoundingClientRect();
    panel.style.left = `${box.left}px`;
    panel.style.top = `${box.bottom}px`;
    panel.style.minWidth = `${box.width}px`;
  } else if (x !== undefined && y !== undefined) {
    // At the point, unless that would put part of it outside the window: a menu opened near
    // the bottom or the right edge opens upwards or leftwards instead, so every row stays
    // within reach.
    const { width, height } = panel.getBoundingClientRect();
    const left = x + width > window.innerWidth ? Math.max(0, x - width) : x;
    const top = y + height > window.innerHeight ? Math.max(0, y - height) : y;
    panel.style.left = `${left}px`;
    panel.style.top = `${top}px`;
  }
}

function move_focus(panel, selector, step) {
  const items = [...panel.querySelectorAll(selector)].filter((item) => item.offsetParent !== null);
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement);
  const next = at === -1 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
  // An arrow key moved it, so it shows its ring: WebKitGTK gives an item focused from a script none otherwise.
  items[next].focus({ focusVisible: true });
}
