// The detail panel's values cannot be selected in the real window, so that no secret ends up in the clipboard
// by a stray drag or Ctrl+A and stays there (the program clears only what it copied itself). The window's
// engine heeds only the prefixed form of the style that makes text unselectable; this tries a real
// drag across the panel and a real Ctrl+A on a login with its password shown and on a card with its fields
// shown, and reads what the page then holds as selected.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const LOGIN = { title: 'Mail', username: 'alice.mailbox', password: 'Zq8-unselectable-Pw', url: 'https://mail.example.org/inbox' };
const CARD = { name: 'Travel card', cardholder_name: 'Alice Liddell', number: '4111111111111111', cvv: '737', expiry_month: 4, expiry_year: 2031 };

const coreSays = (p, cmd, args) => p.expectOk(cmd, args);

const selected = (p) => p.js('return window.getSelection().toString()');

describe('selecting in the detail panel', { skip: programBuilt ? false : 'the program is not built', timeout: 180000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'detail-selection' });
  const { desk } = suite;

  // A drag from the panel's title across every field, then Ctrl+A with the focus in the panel: neither selects
  // any of the values.
  async function trySelecting(p, { from, to, values, shot }) {
    await p.js('window.getSelection().removeAllRanges(); return true');
    await desk.drag(from, to, { offsetY: 10 });
    const dragged = await selected(p);
    await desk.screenshot(`${shot}-dragged`);
    await desk.click(from);
    await desk.key('ctrl+a');
    const all = await selected(p);
    await desk.screenshot(`${shot}-ctrl-a`);
    for (const value of values) {
      assert.ok(!dragged.includes(value), `a drag selected ${value}: ${JSON.stringify(dragged)}`);
      assert.ok(!all.includes(value), `Ctrl+A selected ${value}: ${JSON.stringify(all)}`);
    }
    assert.ok(!/\S/.test(dragged), `the drag selected ${JSON.stringify(dragged)}`);
  }

  test('a login with its password shown and a card with its fields shown', async () => {
    const p = await desk.launch();
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    const login = await coreSays(p, 'add_entry', { request: LOGIN });
    const card = await coreSays(p, 'add_card', { request: CARD });
    await p.js('location.reload(); return true');
    await p.loaded(2);

    await desk.click(`#entry-list .entry-item[data-id="${login}"]`);
    await desk.click('#detail-panel .reveal-btn');
    await p.until(`return document.querySelector('#detail-panel .pwd-display')?.textContent === ${JSON.stringify(LOGIN.password)}`,
      'the password shown');
    await trySelecting(p, { from: '#detail-panel .detail-entry-header h2', to: '#detail-panel .panel-actions',
      values: [LOGIN.password, LOGIN.username, LOGIN.url], shot: 'login' });

    await desk.click('#sidebar .sidebar-item[data-view="cards"]');
    await desk.click(`#entry-list .entry-item[data-card-id="${card}"]`);
    await desk.click('#view-card-btn');
    await p.until(`return document.getElementById('detail-panel').textContent.includes('737')`, 'the card shown');
    await trySelecting(p, { from: '#detail-card-header', to: '#detail-panel .panel-actions',
      values: [CARD.cardholder_name, '4111', '737'], shot: 'card' });
    assert.deepEqual(await p.problems(), []);
  });
});
