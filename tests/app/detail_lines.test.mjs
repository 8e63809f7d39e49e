// Values in the login detail keep to one line in the real window and are cut with an ellipsis, at every
// density and in the narrow panel of the opening window: the mask, a long user name and a long URL, which
// show whole on hover. A revealed password is there to be read: it is shown whole, however narrow the panel,
// and so are a card's revealed fields. Titles (a login's, a 2FA entry's name and issuer) may wrap, but only
// between words; a word wider than the panel is cut instead of broken. Screenshots of each density go to
// build/app-shots/detail-lines/.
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

const USERNAME = '#detail-panel .detail-field:has(.copy-btn[data-kind="username"]) .value-text';
const URL_TEXT = '#detail-panel .detail-field:has(.open-url-btn) .value-text';

// Whether an element's text is drawn whole: every line of it inside the element, the element not cut, and the
// element inside the detail panel's width.
const WHOLE = `const whole = (e) => {
    const range = document.createRange(); range.selectNodeContents(e);
    const lines = [...range.getClientRects()].filter((r) => r.width > 0);
    const box = e.getBoundingClientRect();
    const panel = document.getElementById('detail-panel').getBoundingClientRect();
    const text = Math.max(...lines.map((r) => r.width));
    return { width: Math.round(box.width), text_width: Math.round(text),
      whole: lines.length > 0 && lines.every((r) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5)
        && e.scrollWidth <= e.clientWidth && box.left >= panel.left && box.right <= panel.right };
  };`;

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
        const seen = await p.js(`${LAYOUT} ${WHOLE}
          const values = [...document.querySelectorAll('#detail-panel .detail-field .value')];
          const display = document.querySelector('#detail-panel .pwd-display');
          const titled = [...document.querySelectorAll('#detail-panel .detail-password [title]')].filter((e) => !e.matches('button'));
          return { password: of('#detail-panel .pwd-display'), username: of(${JSON.stringify(USERNAME)}), url: of(${JSON.stringify(URL_TEXT)}),
            title: of('#detail-panel .detail-entry-header h2'), boxes: values.map((v) => v.getBoundingClientRect().height),
            whole: whole(display), shown_text: display.textContent, tooltips: titled.length,
            hovered: [${JSON.stringify(USERNAME)}, ${JSON.stringify(URL_TEXT)}].map((selector) => document.querySelector(selector).title) };`);
        const where = `${density}, password ${shown ? 'shown' : 'masked'}`;
        await desk.screenshot(`login-${density}-${shown ? 'shown' : 'masked'}`);
        if (shown) {
          assert.equal(seen.shown_text, LOGIN.password, where);
          assert.equal(seen.whole.whole, true, `${where}: the revealed password whole ${JSON.stringify(seen.whole)}`);
        } else {
          assert.equal(seen.password.lines, 1, `${where}: password ${JSON.stringify(seen.password)}`);
          // The three value boxes are as tall as each other: one line each.
          assert.ok(Math.max(...seen.boxes) - Math.min(...seen.boxes) < 1, `${where}: box heights ${seen.boxes}`);
        }
        assert.equal(seen.tooltips, 0, `${where}: no text of the password row carries a tooltip`);
        for (const field of ['username', 'url']) {
          assert.deepEqual(seen[field], { lines: 1, cut: true, ellipsis: true, broken: [] }, `${where}: ${field}`);
        }
        assert.deepEqual(seen.hovered, [LOGIN.username, LOGIN.url], `${where}: the cut values whole on hover`);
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
  // At the window's least size, in the spacious density, the detail panel is at its narrowest.
  test('a revealed password and a revealed card are shown whole at the least window in the spacious density', async () => {
    const p = await desk.launch();
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    const passwords = ['pw-7Kq2-Rx9v-Lm4z', LOGIN.password];
    const logins = [];
    for (const [i, password] of passwords.entries()) {
      logins.push(await coreSays(p, 'add_entry', { request: { title: `Login ${i}`, username: 'ann', password } }));
    }
    const card = { name: 'Travel card for the northern warehouse', cardholder_name: 'Alexandra Montgomery-Fitzwilliam', number: '4111111111111111', cvv: '7373' };
    const cardId = await coreSays(p, 'add_card', { request: card });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await desk.xdotool('windowsize', '--sync', await desk.window(), '690', '480');
    await p.until('return innerWidth === 690 && innerHeight === 480', 'the least window');
    await p.js(`document.documentElement.dataset.density = 'spacious'; return true`);
    await sleep(400);  // the sidebar eases to its new width

    for (const [i, id] of logins.entries()) {
      await desk.click(`#entry-list .entry-item[data-id="${id}"]`);
      await p.until(`return document.getElementById('detail-panel').getAttribute('data-entry-id') === ${JSON.stringify(id)}`, 'the login');
      await desk.click('#detail-panel .reveal-btn');
      await p.until(`return !document.querySelector('#detail-panel .value.masked')`, 'the password revealed');
      const seen = await p.js(`${WHOLE} const display = document.querySelector('#detail-panel .pwd-display');
        return { text: display.textContent, ...whole(display) }`);
      await desk.screenshot(`least-spacious-password-${i}`);
      assert.equal(seen.text, passwords[i]);
      assert.ok(seen.whole && seen.width >= seen.text_width, `password ${i} whole: ${JSON.stringify(seen)}`);
    }

    await desk.click('#sidebar .sidebar-item[data-view="cards"]');
    await desk.click(`#entry-list .entry-item[data-card-id="${cardId}"]`);
    // The list's narrow column cuts the card's name: hovering it shows the name whole.
    const listed = await p.js(`${LAYOUT} const title = '#entry-list .entry-item[data-card-id="${cardId}"] .entry-item-title';
      return { ...of(title), hover: document.querySelector(title).title }`);
    assert.deepEqual(listed, { lines: 1, cut: true, ellipsis: true, broken: [], hover: card.name });
    await desk.click('#view-card-btn');
    await p.until(`return document.querySelector('#detail-panel .field-value-masked') === null`, 'the card revealed');
    const fields = await p.js(`${WHOLE} return ['card-number-display', 'card-cardholder-display', 'card-cvv-display']
      .map((name) => { const e = document.querySelector('#detail-panel .' + name); return { text: e.textContent, ...whole(e) }; })`);
    await desk.screenshot('least-spacious-card');
    assert.deepEqual(fields.map((f) => f.text.replaceAll(' ', '')), [card.number, card.cardholder_name.replaceAll(' ', ''), card.cvv]);
    for (const field of fields) assert.ok(field.whole && field.width >= field.text_width, `card field whole: ${JSON.stringify(field)}`);
    assert.deepEqual(await p.problems(), []);
  });
});
