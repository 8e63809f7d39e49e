// What the keyboard holds is seen in the real window, in every theme, with real key presses on a desktop
// with a window manager: Tab to the entry editor's URL field draws its ring (on the screen, in the ring's
// colour, and at 3:1 against what it lies on), a control the page focuses on Tab in a dialog and the option
// the arrow keys reach in a select list are ringed the same way, and a used backup code stays readable.
// Screens are photographed into build/app-shots/focus-seen/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';
import { THEMES, focus_ring_below, settle_theme, texts_below_aa } from '../ui/drawn_contrast.mjs';

const PASSWORD = 'Correct-Horse-42';

describe('the focus as the program draws it', { skip: programBuilt ? false : 'the program is not built', timeout: 300000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'focus-seen' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const until = (body, what) => desk.program.until(body, what);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const focusedId = () => js('return document.activeElement?.id ?? null');
  const showTheme = (theme, under) => js(`return await (${settle_theme})(${JSON.stringify({ theme, under })})`);

  const openVault = (commands) => desk.openVault(PASSWORD, commands);

  // Presses Tab until the focused element matches `selector`, at most `limit` times.
  async function tabTo(selector, limit = 20) {
    const there = () => js(`return document.activeElement?.matches(${JSON.stringify(selector)}) ?? false`);
    for (let presses = 0; presses < limit && !(await there()); presses += 1) await desk.key('Tab');
    assert.ok(await there(), `Tab reaches ${selector}`);
  }

  // The colour of one pixel of the window's picture, at a point of the page, as [r, g, b].
  async function pixel(file, [x, y]) {
    const channel = (c) => `%[fx:int(255*p{${x},${y}}.${c}+0.5)]`;
    const { stdout } = await promisify(execFile)('convert', [file, '-format', ['r', 'g', 'b'].map(channel).join(','), 'info:']);
    return stdout.trim().split(',').map(Number);
  }
  const near = (a, b) => a.every((c, i) => Math.abs(c - b[i]) <= 16);

  test('Tab to the URL field draws its ring on the screen at 3:1 in every theme, and so do a list and its keyboard option', async () => {
    await openVault();
    await desk.click('#add-entry-btn');
    await waitShown('#entry-modal');
    await until(`return document.activeElement?.id === 'entry-title'`, 'the title field to take the focus');
    await tabTo('#entry-url');

    // Just outside the field's top edge, half way along it: the ring's 2 px band, 2 px off the border.
    const ringPoint = await js(`const box = document.getElementById('entry-url').getBoundingClientRect();
      return [Math.round(box.left + box.width / 2), Math.floor(box.top) - 3]`);
    const found = {};
    for (const theme of THEMES) {
      await showTheme(theme, '#entry-modal');
      const ring = await js(`const style = getComputedStyle(document.getElementById('entry-url'));
        return style.outlineStyle === 'none' ? null : style.outlineColor.match(/\\d+/g).slice(0, 3).map(Number)`);
      const shot = await desk.screenshot(`url-field-${theme}`);
      const drawn = await pixel(shot, ringPoint);
      const below = await js(`return (${focus_ring_below})()`);
      if (ring === null || !near(drawn, ring) || below.length > 0) found[theme] = { ring, drawn, below };
    }
    assert.deepEqual(found, {});

    // Without the focus the same place shows what lies under it: the ring was the field's.
    const ring = await js(`return getComputedStyle(document.getElementById('entry-url')).outlineColor.match(/\\d+/g).slice(0, 3).map(Number)`);
    await desk.key('shift+Tab');
    assert.notEqual(await focusedId(), 'entry-url');
    assert.equal(near(await pixel(await desk.screenshot('url-field-left'), ringPoint), ring), false);

    // In a dialog the page moves the focus on Tab and on the arrow keys itself, and what it focuses is ringed
    // as what the engine focuses is: the generator's list, reached by Tab, and then (Enter opens it, Down
    // goes into it) its first option.
    const ringed = async (name) => {
      const below = {};
      for (const theme of THEMES) {
        await showTheme(theme, '#entry-modal');
        const found = await js(`return (${focus_ring_below})()`);
        if (found.length > 0) below[theme] = found;
      }
      await desk.screenshot(name);
      return below;
    };
    await tabTo('.custom-select-trigger');
    assert.deepEqual(await ringed('select-trigger'), {});
    await desk.key('Return');
    await desk.key('Down');
    await until(`return document.activeElement?.matches('.custom-select-option') ?? false`, 'an option to take the focus');
    assert.deepEqual(await ringed('select-option'), {});
    await desk.key('Escape');
    await until(`return document.activeElement?.matches('.custom-select-trigger') ?? false`, 'the list closed back to its trigger');
  });

  test('a used backup code and its number read at AA in every theme', async () => {
    await openVault([['add_backup_code_entry', { request: { name: 'Recovery', codes: ['1111-2222', '3333-4444'] } }]]);
    const { id } = (await ok('list_backup_code_entries')).backup_code_entries[0];
    await ok('mark_backup_code_used', { request: { id, index: 0 } });
    await desk.click('#sidebar .sidebar-item[data-view="backupCodes"]');
    await desk.click('#entry-list .entry-item:has(.entry-item-title)');
    await waitShown('#backup-codes-list .backup-code-row.used');
    const found = {};
    for (const theme of THEMES) {
      await showTheme(theme, '#backup-codes-list');
      const below = await js(`return (${texts_below_aa})('#backup-codes-list')`);
      if (below.length > 0) found[theme] = below;
    }
    await desk.screenshot('used-code');
    assert.deepEqual(found, {});
    assert.equal(await js(`return getComputedStyle(document.querySelector('.backup-code-row.used .backup-code-value')).textDecorationLine`), 'line-through');
  });
});
