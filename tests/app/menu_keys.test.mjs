// The folder and login context menus from the keyboard, with real key presses on a desktop with a window
// manager: Shift+F10 or the menu key on a focused folder or login row opens the same menu as a right-click,
// once, placed at that folder or row, with the focus on its first row; Up and Down move through its rows,
// Enter runs one, Escape closes it and gives the focus back to the folder or row.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';

describe('context menus from the keyboard', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'menu-keys' });
  const { desk } = suite;
  let folder;
  let login;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const focusIs = (selector) => waitFor(() => js(`return document.activeElement === document.querySelector(${JSON.stringify(selector)})`),
    5000, `the focus on ${selector}`).catch(async (error) => {
    throw new Error(`${error.message}; it is on ${await js('const e = document.activeElement; return e.id || e.className')}`);
  });
  const FOLDER = () => `#sidebar-folders .sidebar-folder-item[data-folder-id="${folder}"]`;
  const ROW = () => `#entry-list .entry-item[data-id="${login}"]`;


  // Where the menu opened (its box), how often a menu of the page opened, and the box of what it belongs to.
  const placement = (menu, owner) => js(`const m = document.getElementById('${menu}').getBoundingClientRect();
    const o = document.querySelector(${JSON.stringify(owner)}).getBoundingClientRect();
    return { menu: [m.left, m.top], owner: [o.left, o.top, o.right, o.bottom], opened: window.__menus_opened }`);
  // Counts every showing of a context menu, to see that one key press opens a menu once.
  const countOpenings = () => js(`window.__menus_opened = 0;
    if (window.__menus_watched) return true;
    window.__menus_watched = true;
    const watch = new MutationObserver((changes) => {
      for (const change of changes) if (!change.target.classList.contains('hidden') && change.oldValue.includes('hidden')) window.__menus_opened += 1;
    });
    for (const menu of document.querySelectorAll('.context-menu')) watch.observe(menu, { attributes: true, attributeFilter: ['class'], attributeOldValue: true });
    return true`);

  const nearOwner = ({ menu, owner }) => menu[0] >= owner[0] && menu[0] <= owner[2] && Math.abs(menu[1] - owner[3]) <= 2;

  before(async () => {
    await desk.launch();
    await ok('create_vault', { request: { password: PASSWORD } });
    folder = await ok('add_folder', { request: { name: 'Work' } });
    login = await ok('add_entry', { request: { title: 'Mail', username: 'ann', password: 'pw-1' } });
    await js('location.reload(); return true');
    await desk.program.loaded(2);
    await waitShown(FOLDER());
    await waitShown(ROW());
  });

  // Opens the menu of `owner` by `key`: it must open once, at the owner, with its first row `first` focused.
  async function openByKey(key, menu, owner, first) {
    await countOpenings();
    await desk.press(key);
    await waitShown(`#${menu}`);
    await focusIs(first);
    const placed = await placement(menu, owner);
    assert.ok(nearOwner(placed), `${menu} is at ${owner}: ${JSON.stringify(placed)}`);
    assert.equal(placed.opened, 1, `${menu} opened once`);
  }

  async function escapeBackTo(menu, owner) {
    await desk.press('Escape');
    await waitFor(async () => !(await desk.program.shown(`#${menu}`)), 5000, `${menu} to close`);
    await focusIs(owner);
  }

  test('Shift+F10 on a folder opens its menu at the folder; Escape closes it back to the folder; Rename by Enter', async () => {
    await js(`document.querySelector(${JSON.stringify(FOLDER())}).focus(); return true`);
    await openByKey('shift+F10', 'sidebar-context-menu', FOLDER(), '#context-menu-add-entry-here');
    await desk.screenshot('folder-menu');
    await escapeBackTo('sidebar-context-menu', FOLDER());

    await openByKey('shift+F10', 'sidebar-context-menu', FOLDER(), '#context-menu-add-entry-here');
    await desk.press('Down');
    await focusIs('#context-menu-edit-section');
    await desk.press('Return');
    await waitShown('#edit-section-modal');
    await focusIs('#edit-section-input');
    await desk.key('ctrl+a');
    await desk.type('Office');
    await desk.press('Return');
    await waitFor(async () => (await ok('list_folders')).folders.some((f) => f.id === folder && f.name === 'Office'), 5000,
      'the folder renamed');
    assert.deepEqual(await desk.program.problems(), []);
  });

  test('the menu key on a login row opens its menu at the row; Up wraps, Down and Enter duplicate the login', async () => {
    await desk.click('#sidebar .sidebar-item[data-filter="all"]');
    await desk.click(ROW());
    await focusIs(ROW());
    await openByKey('Menu', 'entry-context-menu', ROW(), '#entry-context-copy-username');
    await desk.press('Up');
    await focusIs('#entry-context-delete');
    await escapeBackTo('entry-context-menu', ROW());

    await openByKey('shift+F10', 'entry-context-menu', ROW(), '#entry-context-copy-username');
    for (const next of ['#entry-context-copy-password', '#entry-context-edit', '#entry-context-duplicate']) {
      await desk.press('Down');
      await focusIs(next);
    }
    await desk.press('Return');
    await waitFor(async () => (await ok('list_entries')).entries.some((e) => e.title === 'Copy of Mail'), 5000, 'the duplicate');
    assert.equal(await desk.program.shown('#entry-context-menu'), false);
    assert.deepEqual(await desk.program.problems(), []);
  });
});
