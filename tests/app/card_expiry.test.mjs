// A card's expiry as the real window shows it, for every kind of year the core keeps (any whole number of 32
// bits): the list's badge and the detail's notice tell the same, and neither shows a number that is not one.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const today = new Date();
const thisYear = today.getFullYear();
const thisMonth = today.getMonth() + 1;
// Whole days from today to the last day of this month, as the calendar counts them.
const daysLeftThisMonth = new Date(thisYear, thisMonth, 0).getDate() - today.getDate();
const soonText = daysLeftThisMonth === 0 ? 'Expires today' : `Expires in ${daysLeftThisMonth} ${daysLeftThisMonth === 1 ? 'day' : 'days'}`;

// year, month → what the list's badge says (null: no badge) and what the detail's notice says.
const CASES = [
  { year: 0, month: 1, badge: 'Expired', notice: 'Expired' },
  { year: 99, month: 12, badge: 'Expired', notice: 'Expired' },
  { year: 2019, month: 6, badge: 'Expired', notice: 'Expired' },
  { year: thisYear, month: thisMonth, badge: soonText, notice: soonText },
  { year: thisYear + 5, month: 3, badge: null, notice: 'In good standing' },
  { year: 275760, month: 9, badge: null, notice: 'In good standing' },
  { year: 275761, month: 1, badge: null, notice: 'In good standing' },
  { year: 300000, month: 12, badge: null, notice: 'In good standing' },
  { year: 4294967295, month: 12, badge: null, notice: 'In good standing' },
];

describe('card expiry in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'card-expiry' });
  const { desk } = suite;

  test('the list and the detail agree for every year the core keeps', async () => {
    const p = await desk.launch();
    const coreSays = (cmd, args) => p.expectOk(cmd, args);
    await coreSays('create_vault', { request: { password: PASSWORD } });
    const ids = [];
    for (const c of CASES) {
      ids.push(await coreSays('add_card', { request: { name: `Card ${c.year}-${c.month}`, expiry_month: c.month, expiry_year: c.year } }));
    }
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await desk.click('#sidebar .sidebar-item[data-view="cards"]');
    await p.until(`return document.querySelectorAll('#entry-list .entry-item-card').length === ${CASES.length}`, 'the card rows');
    await desk.screenshot('list');

    for (const [i, c] of CASES.entries()) {
      const row = `#entry-list .entry-item[data-card-id="${ids[i]}"]`;
      const badge = await p.js(`return document.querySelector('${row} .card-expiry-badge')?.textContent ?? null`);
      await desk.click(row);
      await p.until(`return document.querySelector('#detail-panel [data-detail-id="${ids[i]}"] .card-expiry-notice') !== null`,
        `the detail of ${c.month}/${c.year}`);
      const notice = await p.js(`return document.querySelector('#detail-panel .card-expiry-notice').textContent`);
      const shown = await p.js(`return document.getElementById('detail-panel').textContent + document.querySelector('${row}').textContent`);
      assert.deepEqual({ badge, notice }, { badge: c.badge, notice: c.notice }, `${c.month}/${c.year}`);
      assert.doesNotMatch(shown, /NaN|Infinity|undefined/, `${c.month}/${c.year}`);
    }
    assert.deepEqual(await p.problems(), []);
  });
});
