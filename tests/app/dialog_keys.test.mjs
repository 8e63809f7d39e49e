// Open dialogs from the keyboard, with real key presses on a desktop with a window manager: Tab and
// Shift+Tab go round the controls of the dialog on top and never reach the screen beneath it or a
// dialog it covers; closing gives the focus back where it was; the settings switches are Tab stops
// that Space and Enter flip; Enter in either export dialog's password field runs the export, and
// both open with that field focused. Screens are photographed into build/app-shots/dialog-keys/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const VIEW_PASSWORD = 'View-Pass-77';
const SWITCHES = ['toggle-lock-minimize', 'toggle-lock-blur', 'toggle-remember-view-password', 'toggle-secure-mode',
  'toggle-hide-backup-codes', 'toggle-reduced-motion'];

describe('dialogs from the keyboard', { skip: programBuilt ? false : 'the program is not built', timeout: 300000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'dialog-keys' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const waitGone = (selector) => waitFor(async () => !(await desk.program.shown(selector)), 15000, `${selector} to go`);
  // Where the focus is: its id (else its tag and classes), its place in the page (two controls may share a
  // name), and the id of the dialog overlay around it.
  const focus = () => js(`const e = document.activeElement;
    const name = e?.id ? '#' + e.id : e ? e.tagName.toLowerCase() + [...e.classList].map((c) => '.' + c).join('') : null;
    return { name, place: [...document.querySelectorAll('*')].indexOf(e), dialog: e?.closest('.modal-overlay')?.id ?? null }`);
  const focusIs = (name) => waitFor(async () => (await focus()).name === name, 5000, `the focus on ${name}`)
    .catch(async (error) => { throw new Error(`${error.message}; it is on ${JSON.stringify(await focus())}`); });

  async function openVault({ logins = [], viewPassword = false } = {}) {
    await desk.launch();
    await ok('create_vault', { request: { password: PASSWORD } });
    if (viewPassword) await ok('set_view_password', { request: { new_password: VIEW_PASSWORD, confirm_password: VIEW_PASSWORD } });
    for (const request of logins) await ok('add_entry', { request });
    await js('location.reload(); return true');
    await desk.program.loaded(2);
    await waitShown('#vault-screen');
    if (logins.length > 0) await waitShown('#entry-list .entry-item[data-id]');
  }

  // Presses the key `presses` times and answers where the focus went after each press; every place must
  // lie inside the dialog `dialog`.
  async function walk(key, presses, dialog) {
    const seen = [];
    for (let i = 0; i < presses; i += 1) {
      await pressAndFollow(key, dialog, `${key} press ${i + 1} after ${seen.join(' ')}`);
      seen.push((await focus()).name);
    }
    return seen;
  }

  // Presses the key and waits for the focus to move (every dialog here has more than one stop); it must
  // land inside the dialog. A focus that left the page stays where it was in the page's eyes.
  async function pressAndFollow(key, dialog, what) {
    const was = await focus();
    await desk.key(key);
    const now = await waitFor(async () => {
      const place = await focus();
      return place.place !== was.place ? place : null;
    }, 5000, `the focus to move from ${was.name} (${what})`);
    assert.equal(now.dialog, dialog, `${what} left the dialog for ${now.name}`);
    return now;
  }

  const stopCount = (dialog) => js(`return [...document.querySelectorAll('#${dialog} button, #${dialog} input, #${dialog} select, #${dialog} textarea, #${dialog} [tabindex]')]
    .filter((e) => e.tabIndex >= 0 && !e.disabled && e.getClientRects().length > 0 && e.closest('.hidden') === null).length`);

  test('Shift+Tab in Settings and Tab round it stay inside; every switch is a stop that Space and Enter flip', async () => {
    await openVault({ logins: [{ title: 'Mail', username: 'ann' }] });
    await desk.click('#search-input');
    await desk.click('#settings-btn');
    await waitShown('#settings-modal');
    await desk.program.until(`return document.getElementById('settings-app-version').textContent !== ''`, 'the settings loaded');
    const stops = await stopCount('settings-modal');
    assert.ok(stops > 10, `${stops} stops`);
    // Backwards from the dialog's box: round the whole dialog and further, never onto the list, the sort
    // control or the search box behind it.
    const back = await walk('shift+Tab', stops + 3, 'settings-modal');
    for (const behind of ['#search-input', '#entry-list']) assert.ok(!back.includes(behind), behind);

    // Forwards round it, flipping each switch with Space as it is reached.
    const flipped = [];
    await js(`document.querySelector('#settings-modal .settings-modal').focus(); return true`);
    for (let i = 0; i < stops + 2; i += 1) {
      const now = await pressAndFollow('Tab', 'settings-modal', `Tab ${i + 1}`);
      const id = now.name.slice(1);
      if (SWITCHES.includes(id) && !flipped.includes(id)) {
        await desk.key('space');
        await desk.program.until(`return document.getElementById('${id}').getAttribute('aria-checked') === 'true'`, `${id} on`);
        flipped.push(id);
      }
    }
    assert.deepEqual([...flipped].sort(), [...SWITCHES].sort());
    // Enter flips the focused one back, Space again on, as often as pressed.
    await js(`document.getElementById('toggle-reduced-motion').focus(); return true`);
    await desk.key('Return');
    await desk.program.until(`return document.getElementById('toggle-reduced-motion').getAttribute('aria-checked') === 'false'`, 'reduced motion off');
    await desk.key('space');
    await desk.program.until(`return document.getElementById('toggle-reduced-motion').getAttribute('aria-checked') === 'true'`, 'reduced motion on');
    await desk.screenshot('settings-switch-focused');
    assert.equal(await desk.program.shown('#settings-modal'), true, 'Enter on a switch only flips it');
    // Done saves what the keys set.
    await desk.click('#settings-close');
    await waitGone('#settings-modal');
    const saved = await ok('get_settings');
    assert.deepEqual(['lock_on_minimize', 'lock_on_blur', 'remember_view_password_session', 'secure_mode', 'hide_backup_codes', 'reduced_motion']
      .map((key) => saved[key]), [true, true, true, true, true, true]);
  });

  test('Shift+Tab in the entry editor stays inside; a prompt above it holds the focus and gives it back', async () => {
    await openVault({ logins: [{ title: 'Mail', username: 'ann', password: 'Tr0ub4dor&3' }], viewPassword: true });
    await desk.click('#entry-list .entry-item[data-id]');
    await waitShown('#edit-entry-btn');
    await desk.click('#edit-entry-btn');
    await waitShown('#entry-modal');
    await focusIs('#entry-title');
    const stops = await stopCount('entry-modal');
    const back = await walk('shift+Tab', stops + 2, 'entry-modal');
    for (const behind of ['#delete-entry-btn', '#edit-entry-btn']) assert.ok(!back.includes(behind), behind);
    await walk('Tab', stops + 2, 'entry-modal');

    // The password to reveal is asked above the editor: the focus goes round the prompt alone.
    await desk.click('#entry-password-toggle');
    await waitShown('#reveal-prompt-modal');
    await focusIs('#reveal-prompt-password');
    const promptStops = await stopCount('reveal-prompt-modal');
    await walk('Tab', promptStops + 1, 'reveal-prompt-modal');
    await walk('shift+Tab', promptStops + 1, 'reveal-prompt-modal');
    await desk.screenshot('prompt-above-editor');
    await desk.click('#reveal-prompt-cancel-btn');
    await waitGone('#reveal-prompt-modal');
    await focusIs('#entry-password-toggle');
    await desk.key('shift+Tab');
    await focusIs('#entry-password');
    await desk.key('Escape');
    await waitGone('#entry-modal');
    await focusIs('#edit-entry-btn');
  });

  test('Tab past Cancel in Templates goes back to the first template', async () => {
    await openVault();
    await desk.click('#templates-btn');
    await waitShown('#templates-modal');
    await desk.key('shift+Tab');
    await focusIs('#templates-modal-close');
    await desk.key('Tab');
    await waitFor(async () => js(`return document.activeElement === document.querySelector('#templates-grid .template-card')`),
      5000, 'the first template focused');
    await desk.key('shift+Tab');
    await focusIs('#templates-modal-close');
    // Cancel closes it, and the focus goes back to the header's button.
    await desk.key('Return');
    await waitGone('#templates-modal');
    await focusIs('#templates-btn');
  });

  // Each export dialog: the button that opens it, its ids' prefix, how its export is finished and where the
  // exported text is read back.
  const EXPORTS = [
    {
      button: '#export-btn', prefix: 'export', toast: 'Exported to clipboard',
      finish: async () => {},
      exported: async () => suite.display.exec('xclip', ['-selection', 'clipboard', '-o']),
    },
    {
      button: '#export-to-file-btn', prefix: 'export-to-file', toast: 'Exported to file',
      // Enter in the password to reveal opens the save dialog.
      finish: () => desk.saveFileAs('Save File', `${desk.program.appdata}/by-enter.json`),
      exported: async () => readFileSync(`${desk.program.appdata}/by-enter.json`, 'utf8'),
    },
  ];

  test('Enter in either export dialog\'s password fields runs it; both open with the master password focused', async () => {
    await openVault({ logins: [{ title: 'Mail', username: 'ann', password: 'Tr0ub4dor&3' }], viewPassword: true });
    for (const { button, prefix, toast, finish, exported } of EXPORTS) {
      // Enter in the master password asks for the password to reveal; Enter there runs the export.
      await desk.click('#settings-btn');
      await waitShown('#settings-modal');
      await desk.click(button);
      await waitShown(`#${prefix}-modal`);
      await focusIs(`#${prefix}-master-password`);
      await desk.type(PASSWORD);
      await desk.key('Return');
      await desk.program.until(`return document.getElementById('${prefix}-error').textContent === 'Enter your password to reveal'`,
        'the check to ask for the password to reveal');
      await desk.fill(`#${prefix}-reveal-password`, VIEW_PASSWORD);
      await desk.key('Return');
      await finish();
      await waitGone(`#${prefix}-modal`);
      await desk.program.until(`return document.getElementById('toast-container').textContent.includes('${toast}')`, 'the toast');
      assert.deepEqual(JSON.parse(await exported()).entries.map((e) => e.title), ['Mail'], prefix);
    }
  });
});
