// The rows of the page's two context menus behave alike: a click stays inside the menu, takes
// the id the menu was opened for, closes the menu, and only then runs the row's action (none
// when the menu had no id any more).
export function wire_menu_rows(actions, take_id, close) {
  for (const [button_id, action] of Object.entries(actions)) {
    document.getElementById(button_id)?.addEventListener('click', (event) => {
      event.stopPropagation();
      const id = take_id();
      close();
      if (id !== null) action(id);
    });
  }
}
