// Where the focus goes after a control has done its work, with real key presses on a desktop with a window
// manager: it stays on the control, goes to the control's replacement when the control is drawn anew or
// swapped for another, or goes back to what opened a dialog, and shows its ring there; it never falls to the
// page's body, from where the next Tab would start again at the header. Screens are photographed into build/app-shots/focus-kept/.
import { describe, test, before, after } from 'node:test';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { exportedLogin, programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const NEW_PASSWORD = 'Battery-Staple-77';
const VIEW_PASSWORD = 'View-Pass-77';
const SECRET = 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP';

// Each kind: its core list, its section, how it is added, its row, its detail's star, and the control after
// the star.
const KINDS = [
  { kind: 'login', list: 'list_entries', view: 'entries', add: ['add_entry', { title: 'Mail' }], row: 'data-id',
    star: '#entry-favorite-btn', next: '#edit-entry-btn' },
  { kind: 'note', list: 'list_text_files', view: 'textFiles', add: ['add_text_file', { title: 'Recipe', content: 'flour' }],
    row: 'data-textfile-id', star: '#textfile-favorite-btn', next: '#view-textfile-btn' },
  { kind: '2FA', list: 'list_totp_entries', view: 'totp', add: ['add_totp_entry', { name: 'Forge', secret: SECRET }],
    row: 'data-totp-id', star: '#totp-favorite-btn', next: '#totp-copy-btn' },
  { kind: 'backup codes', list: 'list_backup_code_entries', view: 'backupCodes',
    add: ['add_backup_code_entry', { name: 'Forge', codes: ['1111-2222', '3333-4444'] }],
    row: 'data-backupcode-id', star: '#backupcode-favorite-btn', next: '#backup-show-used-toggle' },
  { kind: 'card', list: 'list_cards', view: 'cards', add: ['add_card', { name: 'Travel card', number: '4111111111111111', cvv: '123' }],
    row: 'data-card-id', star: '#card-favorite-btn', next: 'button.btn-icon.reveal-card-btn[data-field=number]' },
];

describe('the focus after a control has acted', { skip: programBuilt ? false : 'the program is not built', timeout: 400000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'focus-kept' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const until = (body, what) => desk.program.until(body, what);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  // What has the focus: its id, else its tag, classes and data-field or data-idx, as the selectors below name it.
  const focused = () => js(`const e = document.activeElement;
    if (e === null) return null;
    if (e.id) return '#' + e.id;
    const data = ['data-field', 'data-idx'].filter((a) => e.hasAttribute(a)).map((a) => '[' + a + '=' + e.getAttribute(a) + ']');
    return e.tagName.toLowerCase() + [...e.classList].map((c) => '.' + c).join('') + data.join('')`);
  const focusIs = (what) => waitFor(async () => (await focused()) === what, 5000, `the focus on ${what}`)
    .catch(async (error) => { throw new Error(`${error.message}; it is on ${await focused()}`); });
  // WebKitGTK draws no ring on a control the page focuses itself unless the page asks for one: after a key the
  // control that keeps or takes the focus shows its ring, as one reached by Tab does.
  const ringed = () => until(`return document.activeElement?.matches(':focus-visible') ?? false`, 'the focused control to show its ring');
  // The control takes the focus as Tab would give it, and the key is pressed on it.
  async function press(selector, key) {
    await waitShown(selector);
    const control = `document.querySelector(${JSON.stringify(selector)})`;
    await js(`${control}.focus({ focusVisible: true }); return true`);
    await until(`return document.activeElement === ${control}`, `the focus on ${selector}`);
    await desk.key(key);
  }

  const openVault = (commands = []) => desk.openVault(PASSWORD, commands.map(([cmd, request]) => [cmd, { request }]));

  async function openItem(view, row, id) {
    await desk.click(`#sidebar .sidebar-item[data-view="${view}"]`);
    await desk.click(`#entry-list .entry-item[${row}="${id}"]`);
  }

  test('Enter on a detail\'s star keeps the focus on the star drawn anew, and Tab goes on to the next control', async () => {
    const ids = await openVault(KINDS.map((k) => k.add));
    const starred = () => desk.program.shown('#sidebar-favorites');
    // A press while the core has not yet kept the last flip does nothing, as a second click would.
    const kept = async (k, id, favorite) => {
      const records = Object.values(await ok(k.list)).find(Array.isArray);
      return records.find((r) => r.id === id).favorite === favorite;
    };
    for (const [n, k] of KINDS.entries()) {
      await openItem(k.view, k.row, ids[n]);
      await press(`#detail-panel ${k.star}`, 'Return');
      await waitFor(starred, 5000, `the ${k.kind} starred`);
      await focusIs(k.star);
      await ringed();
      await desk.key('Tab');
      await focusIs(k.next);
      await waitFor(() => kept(k, ids[n], true), 5000, `the core to keep the ${k.kind}'s star`);
      // And back: the unstarred star holds the focus the same way.
      await press(`#detail-panel ${k.star}`, 'Return');
      await waitFor(async () => !(await starred()), 5000, `the ${k.kind} unstarred`);
      await focusIs(k.star);
    }
  });

  // Without a password to reveal, and with one asked for by the prompt, which gives the focus back to View card
  // as it closes.
  for (const viewPassword of [false, true]) {
    test(`Enter on View card gives the focus to Hide card, and Enter there back to View card${viewPassword ? ', through the prompt' : ''}`,
      async () => {
        const setup = viewPassword ? [['set_view_password', { new_password: VIEW_PASSWORD, confirm_password: VIEW_PASSWORD }]] : [];
        const [card] = await openVault([KINDS[4].add, ...setup]);
        await openItem('cards', 'data-card-id', card);
        await press('#view-card-btn', 'Return');
        if (viewPassword) {
          await waitShown('#reveal-prompt-modal');
          await focusIs('#reveal-prompt-password');
          await desk.fill('#reveal-prompt-password', VIEW_PASSWORD);
          await desk.key('Return');
        }
        await until(`return document.querySelector('.card-cvv-display')?.textContent === '123'`, 'the card shown');
        await focusIs('#hide-card-btn');
        await ringed();
        await desk.screenshot(`card-shown${viewPassword ? '-after-prompt' : ''}`);
        await desk.key('Return');
        await until(`return document.querySelector('.card-cvv-display')?.textContent !== '123'`, 'the card masked');
        await focusIs('#view-card-btn');
        await desk.key('Tab');
        await focusIs('#edit-card-btn');
      });
  }

  // Each: the vault it needs, how the control is reached, the key pressed on it, what shows it acted, where
  // the focus must then be, and (optionally) where the next Tab goes.
  const folder = mkdtempSync(join(tmpdir(), 'quorix-focus-'));
  after(() => rmSync(folder, { recursive: true, force: true }));
  // A dialog opened from Settings, Settings itself opened by keys from the header: its fields filled and its
  // action pressed, the dialog closes (only once its action went through) and the focus is back on the
  // header's Settings button.
  const settingsDialog = ({ what, vault = [], button, dialog, fields, run, after_key }) => ({
    name: `${what} goes back to what opened Settings`,
    vault,
    reach: async () => {
      await press('#settings-btn', 'Return');
      await waitShown('#settings-modal');
      await press(button, 'Return');
      await waitShown(dialog);
      for (const [field, text] of fields) await desk.fill(field, text);
      return run;
    },
    key: 'Return',
    after_key,
    acted: `return document.querySelector('${dialog}').classList.contains('hidden')`,
    focus: '#settings-btn',
  });
  // The delete confirmation opens on Cancel; Tab and Enter confirm.
  async function confirmDelete() {
    await waitShown('#delete-confirm-modal');
    await focusIs('#delete-confirm-cancel');
    await desk.key('Tab');
    await focusIs('#delete-confirm-ok');
    await desk.key('Return');
  }
  const CASES = [
    {
      name: '"Show used codes" keeps the focus',
      vault: [['add_backup_code_entry', { name: 'Forge', codes: ['1111-2222', '3333-4444'] }]],
      reach: async ([id]) => { await openItem('backupCodes', 'data-backupcode-id', id); return '#backup-show-used-toggle'; },
      key: 'space',
      acted: `return document.getElementById('backup-show-used-toggle')?.checked === false`,
      focus: '#backup-show-used-toggle',
      next: '#backup-copy-all-btn',
    },
    {
      name: 'a code\'s "mark used" gives the focus to the same code\'s Copy',
      vault: [['add_backup_code_entry', { name: 'Forge', codes: ['1111-2222', '3333-4444'] }]],
      reach: async ([id]) => {
        await openItem('backupCodes', 'data-backupcode-id', id);
        return '#backup-codes-list .mark-used-btn[data-idx="0"]';
      },
      key: 'Return',
      acted: `return document.querySelector('.backup-code-row[data-idx="0"]')?.classList.contains('used')`,
      focus: 'button.btn-icon.copy-backup-code-btn[data-idx=0]',
      next: 'button.btn-icon.copy-backup-code-btn[data-idx=1]',
    },
    {
      name: 'a code\'s "mark used" while used codes are hidden gives the focus to the next code\'s Copy',
      vault: [['add_backup_code_entry', { name: 'Forge', codes: ['1111-2222', '3333-4444'] }]],
      reach: async ([id]) => {
        await openItem('backupCodes', 'data-backupcode-id', id);
        await press('#backup-show-used-toggle', 'space');
        await until(`return document.getElementById('backup-show-used-toggle')?.checked === false`, 'used codes hidden');
        return '#backup-codes-list .mark-used-btn[data-idx="0"]';
      },
      key: 'Return',
      acted: `return document.querySelector('.backup-code-row[data-idx="0"]') === null`,
      focus: 'button.btn-icon.copy-backup-code-btn[data-idx=1]',
    },
    {
      name: 'Generate in the entry editor keeps the focus',
      vault: [],
      reach: async () => {
        await desk.click('#add-entry-btn');
        await waitShown('#entry-modal');
        return '#gen-password-btn';
      },
      key: 'Return',
      acted: `return document.getElementById('entry-password').value.length > 0`,
      focus: '#gen-password-btn',
    },
    {
      name: 'Add attachment keeps the focus once the file is in',
      vault: [['add_entry', { title: 'Files' }]],
      reach: async ([id]) => {
        await openItem('entries', 'data-id', id);
        await until(`const list = document.getElementById('detail-attachments-list');
          return list !== null && !list.classList.contains('detail-attachments-list--loading')`, 'the attachment list');
        return '#detail-add-attachment-btn';
      },
      key: 'Return',
      after_key: async () => {
        writeFileSync(join(folder, 'plan.txt'), 'plan\n');
        await desk.chooseFile('Choose file to attach', join(folder, 'plan.txt'));
      },
      acted: `return document.querySelector('.detail-attachment-item[data-filename="plan.txt"]') !== null
        && document.getElementById('toast-container').textContent.includes('Attachment added')`,
      focus: '#detail-add-attachment-btn',
    },
    {
      name: 'deleting an attachment gives the focus to the next attachment\'s Delete, and the last one\'s to Add attachment',
      vault: [['add_entry', { title: 'Files' }]],
      reach: async ([id]) => {
        for (const name of ['a.txt', 'b.txt']) {
          writeFileSync(join(folder, name), `${name}\n`);
          await ok('add_attachment', { request: { entry_id: id, path: join(folder, name) } });
        }
        await openItem('entries', 'data-id', id);
        await waitShown('.detail-attachment-item[data-filename="b.txt"]');
        return '.detail-attachment-item[data-filename="a.txt"] .detail-attachment-delete';
      },
      key: 'Return',
      after_key: async () => {
        await confirmDelete();
        await until(`return document.querySelector('.detail-attachment-item[data-filename="a.txt"]') === null
          && document.getElementById('toast-container').textContent.includes('Attachment deleted')`, 'a.txt deleted');
        await focusIs('button.btn-icon.detail-attachment-delete');
        await ringed();
        await desk.key('Return');
        await confirmDelete();
      },
      acted: `return document.querySelectorAll('.detail-attachment-item').length === 0`,
      focus: '#detail-add-attachment-btn',
    },
    {
      name: 'Move to trash gives the focus to the list',
      vault: [['add_entry', { title: 'Mail' }], ['add_entry', { title: 'Bank' }]],
      reach: async ([id]) => { await openItem('entries', 'data-id', id); return '#delete-entry-btn'; },
      key: 'Return',
      after_key: async () => {
        await confirmDelete();
      },
      acted: `return document.querySelectorAll('#entry-list .entry-item').length === 1`,
      focus: 'div.entry-item',
    },
    settingsDialog({
      what: 'a password change', button: '#change-password-btn', dialog: '#change-password-modal',
      fields: [['#change-current', PASSWORD], ['#change-new', NEW_PASSWORD], ['#change-confirm', NEW_PASSWORD]],
      run: '#change-password-form button[type=submit]',
    }),
    settingsDialog({
      what: 'an import', button: '#import-btn', dialog: '#import-modal',
      fields: [['#import-json', JSON.stringify({ entries: [exportedLogin({ title: 'Imported' }, 0)] })]], run: '#import-do',
    }),
    settingsDialog({
      what: 'an export', vault: [['add_entry', { title: 'Mail' }]], button: '#export-btn', dialog: '#export-modal',
      fields: [['#export-master-password', PASSWORD]], run: '#export-do',
    }),
    settingsDialog({
      what: 'an export to a file', vault: [['add_entry', { title: 'Mail' }]], button: '#export-to-file-btn',
      dialog: '#export-to-file-modal', fields: [['#export-to-file-master-password', PASSWORD]], run: '#export-to-file-do',
      after_key: () => desk.saveFileAs('Save File', join(folder, 'export.json')),
    }),
    {
      name: 'a wrong password sent with Unlock keeps the focus on Unlock',
      vault: [],
      reach: async () => {
        await desk.key('ctrl+l');
        await waitShown('#lock-overlay');
        await js('location.reload(); return true');
        await desk.program.loaded(2);
        await waitShown('#unlock-screen');
        await desk.fill('#master-password', 'not-the-password');
        return '#unlock-btn';
      },
      key: 'Return',
      acted: `return document.getElementById('unlock-error').textContent !== ''
        && !document.getElementById('unlock-btn').disabled`,
      focus: '#unlock-btn',
      next: '#forgot-password-btn',
    },
    {
      name: 'a wrong password sent with the lock overlay\'s Unlock keeps the focus on it',
      vault: [],
      reach: async () => {
        await desk.key('ctrl+l');
        await waitShown('#lock-overlay');
        await desk.fill('#relock-password', 'not-the-password');
        return '#relock-btn';
      },
      key: 'Return',
      acted: `return document.getElementById('relock-error').textContent !== ''
        && !document.getElementById('relock-btn').disabled`,
      focus: '#relock-btn',
    },
  ];

  for (const c of CASES) {
    test(c.name, async () => {
      const ids = await openVault(c.vault);
      await press(await c.reach(ids), c.key);
      await c.after_key?.();
      await until(c.acted, `${c.name}: done`);
      await focusIs(c.focus);
      await ringed();
      if (c.next) {
        await desk.key('Tab');
        await focusIs(c.next);
      }
    });
  }
});
