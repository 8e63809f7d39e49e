// A language change in the real window: chosen in the settings with the real pointer, it redraws at once the
// sort control and the open detail panel, and the core's answers that the dictionaries hold (a wrong master
// password) come in the new language.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { programBuilt, root, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const french = JSON.parse(readFileSync(join(root, 'ui', 'i18n', 'fr.json'), 'utf8'));

describe('the language in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 180000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'language' });
  const { desk } = suite;
  const text = (selector) => desk.program.js(`return document.querySelector(${JSON.stringify(selector)})?.textContent ?? null`);
  const waitText = (selector, expected) => waitFor(async () => (await text(selector)) === expected, 10000,
    `${selector} to read ${expected}`).catch(async (e) => { throw new Error(`${e.message}; it reads ${await text(selector)}`); });

  test('everything shown changes at once, the core\'s answers included', async () => {
    const p = await desk.launch();
    assert.equal((await p.command('create_vault', { request: { password: PASSWORD } }, 90000)).ok, true);
    await p.command('add_entry', { request: { title: 'Mail', username: 'someone@example.com' } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await desk.click('#entry-list .entry-item');
    await waitText('#detail-panel .detail-field label', 'Username');
    assert.equal(await text('.list-sort-select .custom-select-value'), 'Name A–Z');

    await desk.click('#settings-btn');
    await desk.click('[data-select="setting-locale"] .custom-select-trigger');
    await desk.click('[data-select="setting-locale"] .custom-select-option[data-value="fr"]');
    await waitText('#settings-modal-title', french['settings.title']);
    await desk.key('Escape');
    await waitFor(async () => !(await p.shown('#settings-modal')), 10000, 'the settings to close');

    await waitText('.list-sort-select .custom-select-value', french['sort.nameAsc']);
    assert.equal(await text('.list-sort-label'), french['vault.sort']);
    await waitText('#detail-panel .detail-field label', french['entry.username']);
    await desk.screenshot('vault-in-french');

    await desk.click('#lock-btn');
    await waitFor(() => p.shown('#relock-password'), 10000, 'the lock overlay');
    await desk.fill('#relock-password', 'not the password');
    await desk.key('Return');
    await waitText('#relock-error', french['toast.invalidPassword']);
    await desk.screenshot('wrong-password-in-french');
    assert.deepEqual(await p.problems(), []);
  });
});
