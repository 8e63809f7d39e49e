// A refusal in the add dialogs is shown where the person looks. In the opening 800x600 window the 2FA dialog
// is taller than the space it gets and scrolls, and its error line sits under the last field: a refused
// secret typed and sent with Return must bring its error into view, or the dialog seems to do nothing.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';

// The error line's text, and whether it lies wholly inside the dialog's visible part, above the buttons that
// stay at the dialog's foot, and is drawn on top there.
const ERROR_IN_VIEW = `const error = document.getElementById('totp-error');
  const box = document.querySelector('#totp-modal .modal').getBoundingClientRect();
  const foot = document.querySelector('#totp-modal .modal-actions').getBoundingClientRect();
  const r = error.getBoundingClientRect();
  const middle = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return { text: error.textContent, shown: !error.classList.contains('hidden') && r.height > 0,
    inView: r.top >= Math.max(box.top, 0) - 0.5 && r.bottom <= Math.min(foot.top, innerHeight) + 0.5 && error.contains(middle) };`;

describe('the add dialogs\' errors in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 180000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'add-dialog-error' });
  const { desk } = suite;

  test('a refused 2FA secret shows its error in view at 800x600', async () => {
    const p = await desk.launch();
    await p.expectOk('create_vault', { request: { password: PASSWORD } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    assert.deepEqual(await p.js('return [innerWidth, innerHeight]'), [800, 600]);
    await desk.click('#sidebar .sidebar-item[data-view="totp"]');
    await desk.click('#add-totp-btn');
    await p.until(`return document.activeElement?.id === 'totp-name'`, 'the dialog');
    await desk.fill('#totp-name', 'Mail');
    await desk.fill('#totp-secret', 'not a base32 secret!');
    const scroller = await p.js(`const m = document.querySelector('#totp-modal .modal'); return [m.scrollHeight, m.clientHeight]`);
    assert.ok(scroller[0] > scroller[1], `the dialog scrolls at this size: ${scroller}`);
    await desk.key('Return');
    const seen = await p.until(`const seen = (() => { ${ERROR_IN_VIEW} })(); return seen.text !== '' && seen`, 'the refusal');
    await desk.screenshot('refused-secret');
    assert.deepEqual({ shown: seen.shown, inView: seen.inView }, { shown: true, inView: true }, seen.text);
    assert.equal(await p.js(`return document.getElementById('totp-modal').classList.contains('hidden')`), false, 'the dialog stays open');

    // The page's own refusal (no name for a secret) is brought into view the same way.
    await desk.click('#totp-cancel');
    await desk.click('#add-totp-btn');
    await p.until(`return document.activeElement?.id === 'totp-name'`, 'the dialog again');
    await desk.fill('#totp-secret', 'JBSWY3DPEHPK3PXP');
    await desk.key('Return');
    const own = await p.until(`const seen = (() => { ${ERROR_IN_VIEW} })(); return seen.text !== '' && seen`, 'the page\'s refusal');
    assert.deepEqual(own, { text: 'Name is required when adding by secret', shown: true, inView: true });
    assert.deepEqual(await p.problems(), []);
  });
});
