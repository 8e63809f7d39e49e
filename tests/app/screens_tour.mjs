// A tour of every screen and dialog of the real program, for a person to look at: run by hand
// (`node tests/app/screens_tour.mjs`, or with THEMES=light,dark), not part of the suite. For each theme it
// seeds a vault with one item of every kind, walks through the screens at 800 × 600 (and the smallest
// window, 690 × 480) and saves the pictures into build/app-shots/tour-<theme>/. Keys are real key presses,
// so the pictures also show where the focus ring sits after each one.
import { describe, test, before, after } from 'node:test';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';
import { pdf_with_text } from '../ui/pdf_fixture.mjs';

const PASSWORD = 'Correct-Horse-42';
const THEMES = (process.env.THEMES || 'light,dark').split(',');
const files = mkdtempSync(join(tmpdir(), 'quorix-tour-'));
after(() => rmSync(files, { recursive: true, force: true }));

const NOTE = `# Plan\n\nA long markdown note with **bold**, *italic*, \`code\` and a list:\n\n${
  Array.from({ length: 40 }, (_, i) => `- item ${i + 1} with words enough to wrap at the panel edge when narrow`).join('\n')}\n`;

for (const theme of THEMES) {
  describe(`the screens in ${theme}`, { skip: programBuilt ? false : 'the program is not built', timeout: 600000 }, () => {
    const suite = desktopSuite({ before, after, shots: `tour-${theme}` });
    const { desk } = suite;
    let p;
    let appdata;
    const ids = {};

    const ok = async (cmd, args) => {
      const answer = await p.invoke(cmd, args);
      if (!answer.ok) throw new Error(`${cmd}: ${JSON.stringify(answer.value)}`);
      return answer.value;
    };
    const shown = (selector) => waitFor(() => p.shown(selector), 15000, `${selector} to show`);
    const gone = (selector) => waitFor(async () => !(await p.shown(selector)), 15000, `${selector} to go`);
    // The pointer leaves the window first: a tooltip left under it would cover part of the picture.
    const shot = async (name) => {
      await desk.xdotool('mousemove', '0', '0');
      await new Promise((r) => setTimeout(r, 150));
      return desk.screenshot(name);
    };
    const focused = () => p.js(`const e = document.activeElement;
      return e ? e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + (e.className ? '.' + String(e.className).split(' ').join('.') : '') : 'none'`);
    const log = async (what) => console.log(`[${theme}] ${what}: focus on ${await focused()}`);
    const section = async (view) => {
      await desk.click(`#sidebar .sidebar-item[data-view="${view}"]`);
      await p.until(`return document.querySelector('#sidebar .sidebar-item[data-view="${view}"]').classList.contains('active')`, view);
    };
    // Escape where it closes the dialog, else its Cancel or Close button, pressed for real.
    const close = async (selector, name) => {
      await desk.key('Escape');
      const closed = await gone(selector).then(() => true, () => false);
      if (!closed) {
        console.log(`[${theme}] ${name}: Escape leaves it open`);
        const button = await p.js(`const b = [...document.querySelectorAll('${selector} button[id]')]
          .filter((e) => /(cancel|close)(-btn)?$/.test(e.id) && e.getClientRects().length > 0)[0]; return b ? '#' + b.id : null`);
        if (button) await desk.click(button);
        await gone(selector);
      }
      await log(`${name} closed`);
    };
    // Opens a dialog with a click, photographs it, closes it with Escape and says where the focus went.
    const dialog = async (opener, selector, name, during) => {
      await desk.click(opener);
      await shown(selector);
      await log(`${name} open`);
      if (during) await during();
      await shot(name);
      await close(selector, name);
    };

    test('setup, seeding and unlock', async () => {
      appdata = suite.freshData(theme);
      p = await desk.launch(appdata);
      await shown('#onboarding-screen');
      await shot('onboarding');
      await p.js(`document.getElementById('onboarding-get-started')?.click(); return true`);
      await shown('#setup-screen');
      await log('setup');
      await shot('setup');
      await desk.fill('#setup-password', PASSWORD);
      await desk.fill('#setup-confirm', PASSWORD);
      await desk.key('Return');
      await shown('#vault-screen');
      await ok('update_settings', { request: { theme } });
      ids.folder = await ok('add_folder', { request: { name: 'Work' } });
      ids.login = await ok('add_entry', { request: {
        title: 'A very long login title that goes on and on to see where it wraps between its words in the panel',
        username: 'ann.longname-with-a-long-address@mail.example.com', password: 'Tr0ub4dor&3-bank-and-more',
        url: 'https://accounts.example.com/signin/v2/identifier?service=mail&continue=https://mail.example.com/inbox',
        notes: 'First line of the notes.\nSecond line, a bit longer so it shows how notes wrap in the detail panel of the window.',
        folder_id: ids.folder } });
      for (let i = 1; i <= 25; i += 1) await ok('add_entry', { request: { title: `Site ${String(i).padStart(2, '0')}`, username: `user${i}` } });
      writeFileSync(join(files, 'notes.txt'), 'plain words\nsecond line of the text file\n'.repeat(20));
      writeFileSync(join(files, 'statement.pdf'), pdf_with_text('Hello PDF'));
      for (const name of ['notes.txt', 'statement.pdf']) await ok('add_attachment', { request: { entry_id: ids.login, path: join(files, name) } });
      await ok('add_text_file', { request: { title: 'Plan', content: NOTE, format: 'markdown' } });
      await ok('add_totp_entry', { request: { name: 'Forge', issuer: 'Forge Inc', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' } });
      await ok('add_backup_code_entry', { request: { name: 'Forge recovery', codes: ['1111-2222', '3333-4444', '5555-6666', '7777-8888'] } });
      await ok('add_card', { request: { name: 'Travel card', cardholder_name: 'Ann Example', number: '4111111111111111', expiry_month: 9, expiry_year: 2031, cvv: '123' } });
      p = await desk.launch(appdata);
      await shown('#unlock-screen');
      await log('unlock');
      await shot('unlock');
      await desk.type(PASSWORD);
      await desk.key('Return');
      await shown('#vault-screen');
      await shown('#entry-list .entry-item[data-id]');
      await log('vault');
      await shot('vault-list');
    });

    test('each section and its detail', async () => {
      await desk.click(`#entry-list .entry-item[data-id="${ids.login}"]`);
      await p.until(`const list = document.getElementById('detail-attachments-list');
        return list !== null && !list.classList.contains('detail-attachments-list--loading')`, 'the attachment list');
      await shot('login-detail');
      await p.js(`const d = document.getElementById('detail-panel'); d.scrollTop = d.scrollHeight; return true`);
      await shot('login-detail-scrolled');
      for (const [view, row, name] of [['textFiles', '[data-textfile-id]', 'note'], ['totp', '[data-totp-id]', 'totp'],
        ['backupCodes', '[data-backupcode-id]', 'backup-codes'], ['cards', '[data-card-id]', 'card']]) {
        await section(view);
        await shot(`${name}-list`);
        await desk.click(`#entry-list .entry-item${row}`).catch(async () => desk.click('#entry-list .entry-item'));
        await p.until(`return !document.getElementById('detail-panel').classList.contains('empty')`, `${name} detail`);
        await shot(`${name}-detail`);
      }
      await section('textFiles');
      await desk.click('#entry-list .entry-item');
      await shown('#detail-panel .note-format-btn[data-view="rendered"]');
      await desk.click('#detail-panel .note-format-btn[data-view="rendered"]');
      await p.until(`return document.querySelector('#detail-panel h1')?.textContent === 'Plan'`, 'the rendered note');
      await shot('note-rendered');
    });

    test('editors', async () => {
      await section('entries');
      await desk.click('#add-entry-btn');
      await shown('#entry-modal');
      await log('entry editor');
      await shot('entry-editor');
      await p.js(`const m = document.querySelector('#entry-modal .modal'); m.scrollTop = m.scrollHeight; return true`);
      await shot('entry-editor-scrolled');
      await close('#entry-modal', 'entry editor');
      await ok('set_view_password', { request: { new_password: 'View-Pass-77', confirm_password: 'View-Pass-77' } });
      await p.js('location.reload(); return true');
      await p.loaded(2);
      await shown('#vault-screen');
      await section('cards');
      await desk.click('#entry-list .entry-item');
      await shown('#edit-card-btn');
      await desk.click('#edit-card-btn');
      await shown('#card-modal');
      await log('card editor');
      await shot('card-editor');
      await desk.click('#card-number-toggle');
      await shown('#reveal-prompt-modal');
      await log('reveal prompt');
      await shot('reveal-prompt');
      await desk.key('Escape');
      await gone('#reveal-prompt-modal').catch(() => desk.click('#reveal-prompt-cancel-btn'));
      await gone('#reveal-prompt-modal');
      await log('reveal prompt closed');
      await close('#card-modal', 'card editor');
      for (const [view, button, modal, name] of [['textFiles', '#add-textfile-btn', '#textfile-modal', 'note-editor'],
        ['totp', '#add-totp-btn', '#totp-modal', 'totp-editor'], ['backupCodes', '#add-backupcode-btn', '#backupcode-modal', 'backup-editor']]) {
        await section(view);
        await dialog(button, modal, name);
      }
      await section('entries');
    });

    test('dialogs', async () => {
      await dialog('#settings-btn', '#settings-modal', 'settings-out-of-range', async () => {
        await desk.fill('#setting-lock-timeout', '10');
        await shown('#setting-lock-timeout-range');
      });
      await desk.click('#settings-btn');
      await shown('#settings-modal');
      await desk.fill('#setting-lock-timeout', '300');
      await p.js(`const m = document.querySelector('#settings-modal .modal'); m.scrollTop = m.scrollHeight; return true`);
      await shot('settings-bottom');
      await close('#settings-modal', 'settings');
      await dialog('#security-btn', '#security-modal', 'security-proof', async () => {
        await desk.click('#security-verify-run');
        await shown('.security-verify-how');
        await p.js(`document.querySelector('.security-verify-how').scrollIntoView({ block: 'nearest' }); return true`);
      });
      const fromSettings = async (button, modal, name, during) => {
        await desk.click('#settings-btn');
        await shown('#settings-modal');
        await dialog(button, modal, name, during);
        if (await p.shown('#settings-modal')) await close('#settings-modal', 'settings');
      };
      await fromSettings('#import-btn', '#import-modal', 'import-warning', async () => {
        await desk.click('#import-json');
        await desk.type('{"entries": [{"title": "Imported"}, 5]}');
        await desk.click('#import-do');
        await shown('#toast-container.toast-visible');
      });
      await fromSettings('#export-btn', '#export-modal', 'export');
      await fromSettings('#export-to-file-btn', '#export-to-file-modal', 'export-to-file');
      await fromSettings('#erase-data-btn', '#erase-data-modal', 'erase', async () => {
        await desk.fill('#erase-master-password', 'wrong');
        await desk.key('Return');
        await shown('#erase-error');
      });
      await fromSettings('#change-password-btn', '#change-password-modal', 'change-password');
      await fromSettings('#password-to-view-btn', '#view-password-modal', 'password-to-reveal');
      await fromSettings('#credits-miraq-btn', '#miraq-video-modal', 'credits');
      await dialog('#templates-btn', '#templates-modal', 'templates');
      await dialog('#add-section-btn', '#add-section-modal', 'folder-add');
      await desk.click('#add-entry-btn');
      await shown('#entry-modal');
      await desk.click('#gen-password-btn');
      await shot('generator');
      await close('#entry-modal', 'entry editor');
      await desk.click('#search-input');
      await desk.key('ctrl+p');
      await shown('#command-palette');
      await log('palette');
      await shot('palette');
      await desk.type('lock');
      await shot('palette-results');
      await desk.key('ctrl+a', 'BackSpace');
      await desk.type('zzz');
      await shown('.command-palette-empty');
      await shot('palette-empty');
      await desk.key('Escape');
      await log('palette closed');
    });

    test('attachment viewer', async () => {
      await section('entries');
      await desk.click(`#entry-list .entry-item[data-id="${ids.login}"]`);
      await p.until(`const list = document.getElementById('detail-attachments-list');
        return list !== null && !list.classList.contains('detail-attachments-list--loading')`, 'the attachment list');
      for (const name of ['notes.txt', 'statement.pdf']) {
        await desk.click(`.detail-attachment-item[data-filename="${name}"] .detail-attachment-view`);
        await shown('#attachment-viewer-modal');
        await new Promise((r) => setTimeout(r, 1500));
        await log(`viewer ${name}`);
        await shot(`viewer-${name.replace('.', '-')}`);
        await close('#attachment-viewer-modal', `viewer ${name}`);
        await desk.key('Tab');
        await log(`viewer ${name} closed, then Tab`);
      }
    });

    test('lock overlay, keyboard and the smallest window', async () => {
      await desk.key('ctrl+l');
      await shown('#lock-overlay');
      await log('locked');
      await shot('lock-overlay');
      await desk.type(PASSWORD);
      await desk.key('Return');
      await gone('#lock-overlay');
      await log('unlocked');
      await shot('after-unlock');
      const tabs = [];
      for (let i = 0; i < 16; i += 1) {
        await desk.key('Tab');
        tabs.push(await focused());
        if (i === 4 || i === 9) await shot(`tab-${i + 1}`);
      }
      console.log(`[${theme}] tab order: ${tabs.join(' → ')}`);
      await p.js(`document.querySelector('#entry-list').focus(); return true`);
      for (const k of ['Down', 'Down', 'End', 'Home', 'Down']) { await desk.key(k); await log(`list ${k}`); }
      await shot('list-keyboard');
      await desk.key('Return');
      await log('list Return');
      await shot('list-enter');
      await desk.xdotool('windowsize', '--sync', await desk.window(), '690', '480');
      await new Promise((r) => setTimeout(r, 800));
      console.log(`[${theme}] inner size: ${JSON.stringify(await p.js('return [innerWidth, innerHeight]'))}`);
      await shot('window-690x480');
      await section('cards');
      await shot('window-690x480-cards');
      await desk.xdotool('windowsize', '--sync', await desk.window(), '800', '600');
    });
  });
}
