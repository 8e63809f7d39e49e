// Values in the login detail keep to one line in the real window and are cut with an ellipsis, at every
// density and in the narrow panel of the opening window: the mask, a revealed password, a long user name and
// a long URL. Titles (a login's, a 2FA entry's name and issuer) may wrap, but only between words; a word wider
// than the panel is cut instead of broken. Screenshots of each density go to build/app-shots/detail-lines/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const LOGIN = {
  title: 'Quarterly reconciliation statements for the northern warehouse',
  username: 'accounts.payable.department@northern-warehouse.example.org',
  password: 'kT9#vQ2!mZ7$wR4^pL8&xN3*cB6(hJ1)fD5-gS0+yU2=aE7?',
  url: 'https://portal.northern-warehouse.example.org/finance/reconciliation/quarterly?region=north&year=2026',
};
const LONG_WORD = 'Supercalifragilisticexpialidociousnorthernwarehouseportal';
const TOTP = { name: 'Northern warehouse finance portal administrator', issuer: 'Northern Warehouse Logistics Incorporated', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' };

const coreSays = (p, cmd, args) => p.expectOk(cmd, args);

// How an element's text is laid out: its line count (line boxes of its text), whether the text is wider than
// the element (so it is cut), the ellipsis, and the words that were broken across two lines.
const LAYOUT = `const lines = (node) => {
    const range = document.createRange(); range.selectNodeContents(node);
    return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
  };
  const broken = (node) => {
    const text = node.firstChild;
    const words = [];
    for (const m of text.data.matchAll(/\\S+/g)) {
      const range = document.createRange(); range.setStart(text, m.index); range.setEnd(text, m.index + m[0].length);
      if (new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size > 1) words.push(m[0]);
    }
    return words;
  };
  const of = (selector) => {
    const e = document.querySelector(selector);
    return { lines: lines(e), cut: e.scrollWidth > e.clientWidth, ellipsis: getComputedStyle(e).textOverflow === 'ellipsis',
      broken: broken(e) };
  };`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

describe('values and titles in the detail panel', { skip: programBuilt ? false : 'the program is not built', timeout: 180000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'detail-lines' });
  const { desk } = suite;

  test('login values keep to one line, cut with an ellipsis; titles wrap between words only', async () => {
    const p = await desk.launch();
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    const login = await coreSays(p, 'add_entry', { request: LOGIN });
    const word = await coreSays(p, 'add_entry', { request: { title: LONG_WORD, username: 'u', password: 'p' } });
    const totp = await coreSays(p, 'add_totp_entry', { request: TOTP });
    await p.js('location.reload(); return true');
    await p.loaded(2);

    await desk.click(`#entry-list .entry-item[data-id="${login}"]`);
    await p.until(`return document.getElementById('detail-panel').getAttribute('data-entry-id') === ${JSON.stringify(login)}`, 'the login');
    for (const density of ['compact', 'comfortable', 'spacious']) {
      await p.js(`document.documentElement.dataset.density = ${JSON.stringify(density)}; return true`);
      await sleep(400);  // the sidebar eases to its new width
      for (const shown of [false, true]) {
        if (shown !== await p.js(`return !document.querySelector('#detail-panel .value.masked')`)) {
          await desk.click('#detail-panel .reveal-btn');
          await p.until(`return ${shown} === !document.querySelector('#detail-panel .value.masked')`, 'the password to turn');
        }
        const seen = await p.js(`${LAYOUT}
          const values = [...document.querySelectorAll('#detail-panel .detail-field .value')];
          return { password: of('#detail-panel .pwd-display'), username: of('#detail-panel .detail-field:has(.copy-btn[data-kind="username"]) .value-text'),
            url: of('#detail-panel .detail-field:has(.open-url-btn) .value-text'), title: of('#detail-panel .detail-entry-header h2'),
            boxes: values.map((v) => v.getBoundingClientRect().height), };`);
        const where = `${density}, password ${shown ? 'shown' : 'masked'}`;
        await desk.screenshot(`login-${density}-${shown ? 'shown' : 'masked'}`);
        assert.equal(seen.password.lines, 1, `${where}: password ${JSON.stringify(seen.password)}`);
        if (shown) assert.deepEqual({ ...seen.password, broken: [] }, { lines: 1, cut: true, ellipsis: true, broken: [] }, where);
        for (const field of ['username', 'url']) {
          assert.deepEqual(seen[field], { lines: 1, cut: true, ellipsis: true, broken: [] }, `${where}: ${field}`);
        }
        // The three value boxes are as tall as each other: one line each.
        assert.ok(Math.max(...seen.boxes) - Math.min(...seen.boxes) < 1, `${where}: box heights ${seen.boxes}`);
        assert.ok(seen.title.lines >= 2, `${where}: the long title wraps`);
        assert.deepEqual(seen.title.broken, [], `${where}: words broken in the title`);
      }
    }

    await desk.click(`#entry-list .entry-item[data-id="${word}"]`);
    await p.until(`return document.getElementById('detail-panel').getAttribute('data-entry-id') === ${JSON.stringify(word)}`, 'the one-word title');
    assert.deepEqual(await p.js(`${LAYOUT} return of('#detail-panel .detail-entry-header h2')`),
      { lines: 1, cut: true, ellipsis: true, broken: [] }, 'a title of one long word');
    await desk.screenshot('login-one-word-title');

    await desk.click('#sidebar .sidebar-item[data-view="totp"]');
    await desk.click(`#entry-list .entry-item[data-totp-id="${totp}"]`);
    await p.until(`return document.getElementById('detail-totp-header') !== null`, 'the 2FA detail');
    const names = await p.js(`${LAYOUT} return { name: of('#detail-totp-header h2'), issuer: of('#detail-totp-header .totp-issuer') }`);
    await desk.screenshot('totp-names');
    for (const [field, seen] of Object.entries(names)) {
      assert.ok(seen.lines >= 2, `the 2FA ${field} wraps: ${JSON.stringify(seen)}`);
      assert.deepEqual(seen.broken, [], `words broken in the 2FA ${field}`);
    }
    assert.deepEqual(await p.problems(), []);
  });
});
