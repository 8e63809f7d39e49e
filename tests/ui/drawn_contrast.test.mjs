// Contrast of every text the page draws, in every theme, measured on the page itself (drawn_contrast.mjs).
// The walk runs on the whole vault with a login open, on the detail of a login of each
// password strength, on the login's editor (what a dialog covers is dimmed on purpose and not walked), and on
// every other kind's list and detail: cards in each expiry state, a rendered note, 2FA, backup codes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';
import { open_vault, until, vault_with } from './login_helpers.mjs';
import { THEMES, focus_ring_below, settle_theme, texts_below_aa } from './drawn_contrast.mjs';

const with_page = page_suite({ before, after });

// A weak, a fair and a strong password, each drawn with its own badge.
const LOGINS = [
  { title: 'Bank', username: 'ann', password: 'abc' },
  { title: 'Forum', username: 'ann', password: 'abcdEFGH' },
  { title: 'Mail', username: 'ann@example.com', password: 'Tr0ub4dor&3-long', url: 'mail.example.com',
    notes: 'Recovery questions are in the safe.', icon: 'mail' },
];

async function show_theme(page, theme, selector) {
  await page.evaluate(settle_theme, { theme, under: selector });
}

async function walk_themes(page, selector) {
  const found = {};
  for (const theme of THEMES) {
    await show_theme(page, theme, selector);
    const below = await page.evaluate(texts_below_aa, selector);
    if (below.length > 0) found[theme] = below;
  }
  return found;
}

// The focused element, as its place in the document (null for the body), and whether it opens a list.
const focused = () => {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  return { at: [...document.querySelectorAll('*')].indexOf(element), opens_list: element.matches('.custom-select-trigger') };
};

// Tab from the top of the page (inside an open dialog, from the top of the dialog) round to the first stop
// again, in every theme: each stop's ring, and in each custom select reached, the option the arrow keys put
// the focus on. What falls short, per theme.
async function walk_focus(page, selector) {
  const found = {};
  for (const theme of THEMES) {
    await show_theme(page, theme, selector);
    await page.evaluate(() => document.activeElement?.blur());
    const below = [];
    const seen = new Set();
    for (let out_of_page = 0; out_of_page < 2;) {
      await page.keyboard.press('Tab');
      const stop = await page.evaluate(focused);
      if (stop === null) { out_of_page += 1; continue; }
      out_of_page = 0;
      if (seen.has(stop.at)) break;
      seen.add(stop.at);
      below.push(...await page.evaluate(focus_ring_below));
      if (!stop.opens_list) continue;
      await page.keyboard.press('Enter');
      await page.keyboard.press('ArrowDown');
      assert.ok(await page.evaluate(() => document.activeElement.matches('.custom-select-option')), 'the arrow key reaches an option');
      below.push(...await page.evaluate(focus_ring_below));
      await page.keyboard.press('Escape');
      assert.equal((await page.evaluate(focused))?.at, stop.at, 'Escape closes the list back to its trigger');
    }
    assert.ok(seen.size > 1, `the walk reached the Tab stops (${seen.size})`);
    if (below.length > 0) found[theme] = [...new Set(below)];
  }
  return found;
}

async function open_row(page, title) {
  await page.click(`#entry-list .entry-item:has-text("${title}")`);
  await until(() => page.evaluate((t) => document.querySelector('#detail-panel .detail-entry-header h2')?.textContent === t, title));
}

test('every text drawn reaches AA in every theme: the vault with a login open, each strength, the editor', async (t) => {
  await with_page(t, { core: true, prepare: vault_with(LOGINS) }, async ({ page }) => {
    await open_vault(page);
    const found = {};
    await open_row(page, 'Bank');
    found.vault = await walk_themes(page, 'body');
    for (const title of ['Forum', 'Mail']) {
      await open_row(page, title);
      found[title] = await walk_themes(page, '#detail-panel');
    }
    await page.click('#edit-entry-btn');
    await page.waitForSelector('#entry-modal:not(.hidden)');
    found.editor = await walk_themes(page, '#entry-modal');
    assert.deepEqual(found, { vault: {}, Forum: {}, Mail: {}, editor: {} });
  });
});

const today = new Date();
const CARDS = [
  { name: 'Old card', number: '4111111111111111', expiry_month: 6, expiry_year: 2019 },
  { name: 'Ending card', number: '5500000000000004', expiry_month: today.getMonth() + 1, expiry_year: today.getFullYear() },
  { name: 'Later card', number: '4000056655665556', expiry_month: 3, expiry_year: today.getFullYear() + 5 },
];
const NOTE = {
  title: 'Runbook', format: 'markdown',
  content: '# Restart\n\nRun `systemctl restart app` as **root**, then _check_ the log.\n\n- one\n- two\n\n> quoted line\n\n[docs](https://example.com)',
};
const OTHER_KINDS = [
  ...CARDS.map((request) => ['add_card', { request }]),
  ['add_text_file', { request: NOTE }],
  ['add_totp_entry', { request: { name: 'GitHub', issuer: 'GitHub Inc', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' } }],
  ['add_backup_code_entry', { request: { name: 'Recovery', issuer: 'Acme', codes: ['1111-2222', '3333-4444', '5555-6666'] } }],
];

// Shows a section as a click in the sidebar does, and opens the row that holds `title`.
async function open_item(page, section, title) {
  await page.click(`#sidebar .sidebar-item[data-view="${section}"]`);
  await page.click(`#entry-list .entry-item:has-text("${title}")`);
  await until(() => page.evaluate((t) => document.querySelector('#detail-panel h2')?.textContent === t, title));
}

test('every kind\'s list and detail reach AA in every theme: cards in each expiry state, a rendered note, 2FA, backup codes', async (t) => {
  await with_page(t, { core: true, prepare: vault_with(LOGINS.slice(0, 1), ...OTHER_KINDS) }, async ({ page, core }) => {
    const { id: codes } = (await core.call('list_backup_code_entries')).backup_code_entries[0];
    await core.call('mark_backup_code_used', { request: { id: codes, index: 0 } });
    await open_vault(page);
    const found = {};
    // The list is walked with each card selected: a selected row is drawn on a tint of its own.
    for (const { name } of CARDS) {
      await open_item(page, 'cards', name);
      found[name] = await walk_themes(page, '#detail-panel');
      found[`card list, ${name} selected`] = await walk_themes(page, '#entry-list');
    }
    await page.fill('#search-input', 'later');
    await page.waitForSelector('#cards-good-standing');
    found['cards in good standing'] = await walk_themes(page, '#entry-list');
    await page.fill('#search-input', '');

    await open_item(page, 'textFiles', NOTE.title);
    await page.click('#note-format-bar .note-format-btn[data-view="rendered"]');
    await page.waitForSelector('#note-content-area code');
    found['rendered note'] = await walk_themes(page, '#detail-panel');
    await open_item(page, 'totp', 'GitHub');
    found['2FA'] = await walk_themes(page, '#detail-panel');
    // Codes drawn, the used one among them (struck through, and as readable as the others).
    await open_item(page, 'backupCodes', 'Recovery');
    await page.waitForSelector('#backup-codes-list .backup-code-row.used');
    found['backup codes'] = await walk_themes(page, '#detail-panel');
    assert.deepEqual(found, Object.fromEntries(Object.keys(found).map((key) => [key, {}])));
  });
});

test('every Tab stop and the option under the keyboard in each list show their focus at 3:1 in every theme', async (t) => {
  await with_page(t, { core: true, prepare: vault_with(LOGINS, ...OTHER_KINDS) }, async ({ page }) => {
    await open_vault(page);
    const found = {};
    await open_row(page, 'Mail');
    found.vault = await walk_focus(page, 'body');
    await page.click('#edit-entry-btn');
    await page.waitForSelector('#entry-modal:not(.hidden)');
    found.editor = await walk_focus(page, '#entry-modal');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#entry-modal', { state: 'hidden' });
    await page.click('#settings-btn');
    await page.waitForSelector('#settings-modal:not(.hidden)');
    found.settings = await walk_focus(page, '#settings-modal');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#settings-modal', { state: 'hidden' });
    await open_item(page, 'backupCodes', 'Recovery');
    await page.waitForSelector('#backup-codes-list .backup-code-row');
    found['backup codes'] = await walk_focus(page, 'body');
    assert.deepEqual(found, { vault: {}, editor: {}, settings: {}, 'backup codes': {} });
  });
});

// The walk finds what it is meant to find: #333 on #888 is 3.56:1, too faint for small text and enough for
// large; a see-through black layer over white draws a grey the text is measured against; a box faded to 30 %
// fades its white background and its black text alike into the grey beneath it.
test('the walk measures small and large text and composites see-through layers', async (t) => {
  await with_page(t, {}, async ({ page }) => {
    await page.evaluate(() => {
      // Styles are set through the object model: the page's policy refuses style attributes.
      const add = (parent, styles, text = null) => {
        const element = document.createElement(text === null ? 'div' : 'p');
        Object.assign(element.style, styles);
        if (text !== null) element.textContent = text;
        parent.append(element);
        return element;
      };
      const box = add(document.body, { position: 'fixed', inset: '0', zIndex: '99999', background: '#888' });
      add(box, { color: '#333', fontSize: '14px' }, 'probe-small');
      add(box, { color: '#333', fontSize: '24px' }, 'probe-large');
      add(add(box, { background: '#fff' }), { background: 'rgba(0, 0, 0, 0.5)', color: '#777' }, 'probe-layered');
      add(add(box, { background: '#fff', opacity: '0.3' }), { color: '#000' }, 'probe-faded');
    });
    const probes = (await page.evaluate(texts_below_aa, 'body')).filter((line) => line.includes('probe-'));
    assert.deepEqual(probes, ['p "probe-small" 3.56:1 (#333333 on #888888)', 'p "probe-layered" 1.13:1 (#777777 on #808080)',
      'p "probe-faded" 2.79:1 (#5f5f5f on #acacac)']);
  });
});
