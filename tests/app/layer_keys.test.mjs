// The layer on top keeps the keys, with real key presses on a desktop with a window manager: Tab in a note's
// full-screen view goes round its own controls and never reaches the hidden page behind it; Escape acts on
// the top layer only, so a dialog that Escape leaves open keeps the dialog beneath it (the settings) open and
// unsaved.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const NOTE = Array.from({ length: 40 }, (_, i) => `line ${i + 1} of the recipe`).join('\n');

describe('the top layer keeps the keys', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'layer-keys' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const focusName = () => js(`const e = document.activeElement;
    return e?.id ? '#' + e.id : e ? e.tagName.toLowerCase() + [...e.classList].map((c) => '.' + c).join('') : null`);

  const openVault = () => desk.openVault(PASSWORD, [['add_text_file', { request: { title: 'Recipe', content: NOTE } }]]);

  test('Tab and Shift+Tab in a note\'s full-screen view stay on its controls; closing gives the focus back', async () => {
    await openVault();
    await desk.click('#sidebar .sidebar-item[data-view="textFiles"]');
    await desk.click('#entry-list .entry-item[data-textfile-id]');
    await desk.click('#view-textfile-btn');
    await waitShown('#textfile-view-modal');
    await desk.click('#textfile-view-fullscreen');
    await waitShown('#note-fullscreen-overlay');
    const opener = await focusName();
    assert.equal(opener, '#note-fullscreen-close');
    for (const key of ['Tab', 'Tab', 'shift+Tab', 'shift+Tab', 'Tab']) {
      await desk.press(key);
      const inside = await js(`return document.getElementById('note-fullscreen-overlay').contains(document.activeElement)`);
      assert.ok(inside, `after ${key} the focus is on ${await focusName()}, outside the full-screen view`);
    }
    await desk.screenshot('fullscreen-after-tabs');
    await desk.press('Escape');
    await waitFor(async () => !(await desk.program.shown('#note-fullscreen-overlay')), 5000, 'the full-screen view to close');
    assert.notEqual(await js('return document.activeElement === document.body'), true, 'the focus is given back, not dropped');
    assert.deepEqual(await desk.program.problems(), []);
  });

  // Each dialog here is opened from the settings and stays open on Escape; the settings beneath it, if they
  // stayed open, stay so, and nothing is saved.
  const FROM_SETTINGS = [
    { button: '#password-to-view-btn', dialog: '#view-password-modal', settingsStay: true },
    { button: '#export-btn', dialog: '#export-modal', settingsStay: false },
    { button: '#export-to-file-btn', dialog: '#export-to-file-modal', settingsStay: false },
    { button: '#erase-data-btn', dialog: '#erase-data-modal', settingsStay: false },
  ];

  test('Escape in a dialog opened from the settings that Escape leaves open closes nothing, the settings neither', async () => {
    await openVault();
    const clearTime = async () => (await ok('get_settings')).clipboard_clear_secs;
    for (const { button, dialog, settingsStay } of FROM_SETTINGS) {
      const saved = await clearTime();
      await desk.click('#settings-btn');
      await waitShown('#settings-modal');
      await desk.program.until(`return document.getElementById('settings-app-version').textContent !== ''`, 'the settings loaded');
      // An edit that a closing of the settings by Escape would save.
      await js(`document.getElementById('setting-clipboard-clear').value = '${saved + 7}'; return true`);
      await desk.click(button);
      await waitShown(dialog);
      await desk.press('Escape');
      await desk.press('Escape');
      assert.equal(await desk.program.shown(dialog), true, `${dialog} stays open on Escape`);
      assert.equal(await desk.program.shown('#settings-modal'), settingsStay, `the settings beneath ${dialog}`);
      assert.equal(await clearTime(), saved, `Escape in ${dialog} saved the settings`);
      await desk.screenshot(`escape-in-${dialog.slice(1)}`);
      // Closed by their own buttons, the edit taken back first.
      await js(`document.querySelector('${dialog} [id$="-cancel"], ${dialog} [id$="-cancel-btn"]').click();
        document.getElementById('setting-clipboard-clear').value = '${saved}';
        document.querySelector('#settings-modal:not(.hidden) #settings-close')?.click();
        return true`);
      await waitFor(() => js(`return document.querySelector('.modal-overlay:not(.hidden)') === null`), 5000, 'every dialog closed');
    }
    assert.deepEqual(await desk.program.problems(), []);
  });
});
