// The entry menu in the real program under Xvfb: a real right-click on a login row opens it, and its
// "Copy password" puts the password on the X clipboard, which is cleared again after the vault's
// clipboard-clear time. Input comes from xdotool, the clipboard is read with xclip.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, programSuite, waitFor } from './harness.mjs';

const PASSWORD = 'Correct-Horse-42';
const SECRET = 'Tr0ub4dor&3-menu';
const CLEAR_SECS = 5;

describe('the entry menu in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 90000 }, () => {
  const suite = programSuite({ before, after });

  const ok = (p, cmd, args) => p.expectOk(cmd, args);
  const shown = (p, id) => p.js(`const e = document.getElementById(${JSON.stringify(id)});
    return !e.classList.contains('hidden') && getComputedStyle(e).display !== 'none'`);
  const centre_of = (p, selector) => p.js(`const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]`);
  // The clipboard's text, or '' when it holds none (xclip then exits with an error).
  const clipboard = () => suite.display.exec('xclip', ['-o', '-selection', 'clipboard']).catch(() => '');

  test('a right-click on a login row opens the menu; Copy password fills the clipboard, which is cleared later', async (t) => {
    const p = await suite.launch(t);
    await ok(p, 'create_vault', { request: { password: PASSWORD } });
    await ok(p, 'update_settings', { request: { clipboard_clear_secs: CLEAR_SECS } });
    await ok(p, 'add_entry', { request: { title: 'Mail', username: 'ann', password: SECRET } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitFor(() => p.js(`return document.querySelector('#entry-list .entry-item[data-id]') !== null`), 15000, 'the login row');

    const window_id = (await suite.display.exec('xdotool', ['search', '--onlyvisible', '--name', '^Quorix$'])).trim().split('\n')[0];
    const click_at = async ([x, y], button) => suite.display.exec('xdotool',
      ['mousemove', '--window', window_id, String(x), String(y), 'click', String(button)]);

    await click_at(await centre_of(p, '#entry-list .entry-item[data-id]'), 3);
    await waitFor(() => shown(p, 'entry-context-menu'), 10000, 'the entry menu');
    const rows = await p.js(`return [...document.querySelectorAll('#entry-context-menu .context-menu-item')]
      .filter((r) => !r.classList.contains('hidden')).map((r) => r.id)`);
    assert.deepEqual(rows, ['entry-context-copy-username', 'entry-context-copy-password', 'entry-context-edit',
      'entry-context-duplicate', 'entry-context-delete']);

    await click_at(await centre_of(p, '#entry-context-copy-password'), 1);
    await waitFor(async () => (await clipboard()) === SECRET, 10000, 'the password on the clipboard');
    assert.equal(await shown(p, 'entry-context-menu'), false);
    assert.equal(await p.js(`return document.getElementById('toast-container').textContent`), 'Password copied');

    const copied_at = Date.now();
    await waitFor(async () => (await clipboard()) === '', (CLEAR_SECS + 5) * 1000, 'the clipboard to be cleared');
    assert.ok(Date.now() - copied_at > (CLEAR_SECS - 1) * 1000, 'not cleared before its time');
    assert.deepEqual(await p.js('return window.__QUORIX_TEST_PROBLEMS__'), []);
  });
});
