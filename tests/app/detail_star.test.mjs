// Starring from an item's detail view in the real window: the sidebar's Favorites item appears with the
// first favourite and goes with the last, at once (not after the next lock), for every kind of item, and the
// core keeps the flag.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';

// Each kind: its section, how it is added, its row and its detail's star, and how the core reads it back.
const KINDS = [
  { kind: 'login', view: 'entries', add: ['add_entry', { title: 'Mail' }], row: 'data-id', star: '#entry-favorite-btn',
    read: (id) => ['get_entry', { id }] },
  { kind: 'note', view: 'textFiles', add: ['add_text_file', { title: 'Recipe', content: 'flour' }], row: 'data-textfile-id',
    star: '#textfile-favorite-btn', read: (id) => ['get_text_file', { id }] },
  { kind: '2FA', view: 'totp', add: ['add_totp_entry', { name: 'Forge', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' }],
    row: 'data-totp-id', star: '#totp-favorite-btn', list: 'list_totp_entries' },
  { kind: 'backup codes', view: 'backupCodes', add: ['add_backup_code_entry', { name: 'Forge', codes: ['1111-2222', '3333-4444'] }],
    row: 'data-backupcode-id', star: '#backupcode-favorite-btn', read: (id) => ['get_backup_code_entry', { id }] },
  { kind: 'card', view: 'cards', add: ['add_card', { name: 'Travel card', number: '4111111111111111' }], row: 'data-card-id',
    star: '#card-favorite-btn', list: 'list_cards' },
];

describe('starring from a detail view in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'detail-star' });
  const { desk } = suite;

  test('the Favorites item follows every star and unstar at once', async () => {
    const p = await desk.launch();
    const coreSays = (cmd, args) => p.expectOk(cmd, args);
    // Whether the core has the item starred: by its own getter, or by its list where there is none.
    const starredInCore = async (k, id) => {
      if (k.read) return (await coreSays(...k.read(id))).favorite === true;
      const answer = await coreSays(k.list);
      const records = Object.values(answer).find(Array.isArray);
      return records.find((r) => r.id === id).favorite === true;
    };
    const favoritesShown = () => p.shown('#sidebar-favorites');

    await coreSays('create_vault', { request: { password: PASSWORD } });
    const ids = {};
    for (const k of KINDS) ids[k.kind] = await coreSays(k.add[0], { request: k.add[1] });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await p.until('return document.getElementById("vault-screen").classList.contains("hidden") === false', 'the vault');
    assert.equal(await favoritesShown(), false, 'no favourite yet');

    for (const k of KINDS) {
      await desk.click(`#sidebar .sidebar-item[data-view="${k.view}"]`);
      await desk.click(`#entry-list .entry-item[${k.row}="${ids[k.kind]}"]`);
      await desk.click(`#detail-panel ${k.star}`);
      await waitFor(favoritesShown, 5000, `the Favorites item after starring the ${k.kind}`);
      await waitFor(() => starredInCore(k, ids[k.kind]), 5000, `the core to keep the ${k.kind}'s star`);
      await desk.screenshot(`${k.view}-starred`);

      await desk.click(`#detail-panel ${k.star}`);
      await waitFor(async () => !(await favoritesShown()), 5000, `the Favorites item to go after unstarring the ${k.kind}`);
      await waitFor(async () => !(await starredInCore(k, ids[k.kind])), 5000, `the core to drop the ${k.kind}'s star`);
    }
    assert.deepEqual(await p.problems(), []);
  });
});
