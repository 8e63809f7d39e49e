// Secure notes in headless Chromium with the real core: the markdown subset (hostile input
// included), find in note, the count line, the core's size limits through the editor, a text
// file imported as a note, the detail and editor flows, the viewer and the full-screen view.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { page_suite, until, wait_for_screen } from './harness.mjs';

// The page runs on its unbundled modules here, so a test can use the same module instances.
const with_page = page_suite({ before, after });

const PASSWORD = 'Correct-Horse-42';

// A vault with these notes ({ title, content, format, favorite }); their ids in order.
function vault_with(notes, ids = []) {
  return async (core) => {
    await core.call('create_vault', { request: { password: PASSWORD } });
    for (const note of notes) ids.push(await core.call('add_text_file', { request: note }));
  };
}

const text_of = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const is_hidden = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('hidden'), id);
const record = (page) => page.evaluate(() => globalThis.__quorixTest.record);
const calls = (invocations, cmd) => invocations.filter((i) => i.cmd === cmd);
const wait_for_toast = (page, text) =>
  page.waitForFunction((t) => document.getElementById('toast-container').textContent === t, text);


async function show_notes_section(page) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(async () => {
    const { state } = await import('/src/frame/state.js');
    const { render_section } = await import('/src/vault/render_section.js');
    state.section = 'textFiles';
    render_section();
  });
}

// The tray's Lock: the overlays above the dialogs leave the header's button out of reach.
async function lock_from_tray(page) {
  await page.evaluate(() => globalThis.__quorixTest.emit('tray://lock'));
  await wait_for_screen(page, 'lock-overlay');
}

async function select_note(page, id) {
  await page.click(`.entry-item[data-textfile-id="${id}"]`);
  await page.waitForSelector(`#detail-panel .detail-textfile[data-textfile-id="${id}"]`);
}

async function set_editor_content(page, text) {
  await page.evaluate((t) => {
    const area = document.getElementById('textfile-content');
    area.value = t;
    area.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
}

// One exported function of a page module over a table of inputs.
const map_in_page = (page, module, name, inputs) => page.evaluate(async ([m, n, values]) => {
  const exported = await import(m);
  return values.map((value) => exported[n](value));
}, [module, name, inputs]);

// An element as [tag, {attributes}?, ...children]; a text as itself.
async function markdown_trees(page, inputs) {
  return page.evaluate(async (texts) => {
    const { render_markdown_subset } = await import('/src/items/markdown.js');
    const tree = (node) => {
      if (node.nodeType === Node.TEXT_NODE) return node.data;
      const attributes = Object.fromEntries([...node.attributes].map((a) => [a.name, a.value]));
      const children = [...node.childNodes].map(tree);
      return Object.keys(attributes).length ? [node.localName, attributes, ...children] : [node.localName, ...children];
    };
    return texts.map((text) => {
      const box = document.createElement('div');
      box.append(render_markdown_subset(text));
      return [...box.childNodes].map(tree);
    });
  }, inputs);
}

const LINK = (href) => ({ href, target: '_blank', rel: 'noopener' });

const MARKDOWN_CASES = [
  { input: '', tree: [] },
  { input: '### Title', tree: [['h3', 'Title']] },
  { input: '## Two\n# One', tree: [['h2', 'Two'], ['br'], ['h1', 'One']] },
  { input: '#### four\n#x\n # x\n## ', tree: ['#### four', ['br'], '#x', ['br'], ' # x', ['br'], '## '] },
  { input: '## a\r\nb', tree: [['h2', 'a'], '\r', ['br'], 'b'] },
  { input: '**b** and *i*', tree: [['strong', 'b'], ' and ', ['em', 'i']] },
  { input: '**a\nb**', tree: ['**a', ['br'], 'b**'] },
  { input: '`a *b* c`', tree: [['code', 'a ', ['em', 'b'], ' c']] },
  { input: '`one\ntwo`', tree: [['code', 'one', ['br'], 'two']] },
  { input: '[site](https://example.com/a_b)', tree: [['a', LINK('https://example.com/a_b'), 'site']] },
  { input: '[m](MAILTO:a@b.example) [t](tel:+123)', tree: [['a', LINK('MAILTO:a@b.example'), 'm'], ' ', ['a', LINK('tel:+123'), 't']] },
  { input: '[x]( https://a.example )', tree: [['a', LINK(' https://a.example '), 'x']] },
  { input: '[**b**](https://a.example)', tree: [['a', LINK('https://a.example'), ['strong', 'b']]] },
  // emphasis inside an address stays characters of the address
  { input: '[x](https://a.example/*b*)', tree: [['a', LINK('https://a.example/*b*'), 'x']] },
  { input: '[x](ftp://a.example) [y](rel/path)', tree: ['[x](ftp://a.example) [y](rel/path)'] },
  // markers side by side, and plain stretches between markers far apart
  { input: '*****', tree: [['strong', '*']] },
  { input: 'x *a**b* y', tree: ['x ', ['em', 'a'], ['em', 'b'], ' y'] },
  { input: '``a` b`', tree: ['`', ['code', 'a'], ' b`'] },
  { input: 'one ` two\n\nthree ` four', tree: ['one ', ['code', ' two', ['br'], ['br'], 'three '], ' four'] },
  { input: '[a b]c [d](https://e.example/(f)', tree: ['[a b]c ', ['a', LINK('https://e.example/(f'), 'd']] },
  // hostile input: every piece stays text
  { input: '<script>alert(1)</script><img src=x onerror=alert(1)>&amp;', tree: ['<script>alert(1)</script><img src=x onerror=alert(1)>&amp;'] },
  { input: '[x](javascript:alert(1))', tree: ['[x](javascript:alert(1))'] },
  { input: '[x]( JaVaScRiPt:alert`1`)', tree: ['[x]( JaVaScRiPt:alert', ['code', '1'], ')'] },
  { input: '[x](java\nscript:alert(1))', tree: ['[x](java', ['br'], 'script:alert(1))'] },
  { input: '[x](data:text/html,<script>alert(1)</script>)', tree: ['[x](data:text/html,<script>alert(1)</script>)'] },
  {
    input: '[x](https://a.example/"onmouseover="alert(1))',
    tree: [['a', LINK('https://a.example/"onmouseover="alert(1'), 'x'], ')'],
  },
];

describe('markdown subset', () => {
  test('builds only headings, strong, em, code, links and line breaks; hostile input stays inert', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const trees = await markdown_trees(page, MARKDOWN_CASES.map((c) => c.input));
      MARKDOWN_CASES.forEach((c, i) => assert.deepEqual(trees[i], c.tree, JSON.stringify(c.input)));
    });
  });

  test('a rendered note is inert in the detail and full screen; a link opens through the host only', async (t) => {
    const hostile = '# Hi <img src=x onerror=alert(1)>\n<script>alert(1)</script>\n'
      + '[safe](https://example.com/a_b) [bad](javascript:alert(1)) [data](data:text/html,x)';
    const ids = [];
    const prepare = vault_with([{ title: 'Hostile', content: hostile, format: 'markdown' }], ids);
    await with_page(t, { core: true, prepare }, async ({ page, context }) => {
      await show_notes_section(page);
      await select_note(page, ids[0]);
      await page.click('#note-format-bar .note-format-btn[data-view="rendered"]');
      const inert = (selector) => page.evaluate((s) => {
        const root = document.querySelector(s);
        return {
          tags: [...new Set([...root.querySelectorAll('*')].map((n) => n.localName))].sort(),
          links: [...root.querySelectorAll('a')].map((a) => a.getAttribute('href')),
          text: root.textContent,
        };
      }, selector);
      const expected = {
        tags: ['a', 'br', 'h1'],
        links: ['https://example.com/a_b'],
        text: 'Hi <img src=x onerror=alert(1)><script>alert(1)</script>safe [bad](javascript:alert(1)) [data](data:text/html,x)',
      };
      assert.deepEqual(await inert('#note-content-area'), expected);
      const before_url = page.url();
      await page.click('#note-content-area a');
      await page.click('#note-content-area a', { button: 'middle' });
      assert.deepEqual((await record(page)).urls, ['https://example.com/a_b']);
      assert.equal(page.url(), before_url);
      assert.equal(context.pages().length, 1);

      await page.click('#view-textfile-btn');
      await page.click('#textfile-view-fullscreen');
      assert.deepEqual(await inert('#note-fullscreen-content'), expected);
    });
  });
});

describe('counts and file names', () => {
  test('the count line counts words and UTF-16 characters', async (t) => {
    const cases = [
      ['', '0 words, 0 characters'], ['a', '1 word, 1 character'], ['a b', '2 words, 3 characters'],
      ['  a \n b  ', '2 words, 9 characters'], ['😀', '1 word, 2 characters'],
      ['\u00a0\u3000\ufeff', '0 words, 3 characters'], ['x\u2028y', '2 words, 3 characters'],
    ];
    await with_page(t, {}, async ({ page }) => {
      const shown = await map_in_page(page, '/src/items/note_text.js', 'format_note_counts', cases.map(([text]) => text));
      assert.deepEqual(shown, cases.map(([, count]) => count));
    });
  });

  test('an imported file proposes its name less the last extension', async (t) => {
    const cases = [
      ['C:\\Users\\me\\notes.backup.md', 'notes.backup'], ['/home/me/readme.txt', 'readme'],
      ['/home/me/archive.tar.gz', 'archive.tar'], ['/home/me/name.', 'name.'], ['/home/me/.bashrc', '.bashrc'],
      ['/home/me/plain', 'plain'], ['/tmp/a.b/c', 'c'], ['mixed/dir\\file.log', 'file'],
      ['/home/me/', 'Imported note'], ['', 'Imported note'],
    ];
    await with_page(t, {}, async ({ page }) => {
      const titles = await map_in_page(page, '/src/items/note_import.js', 'note_title_from_path', cases.map(([p]) => p));
      assert.deepEqual(titles, cases.map(([, title]) => title));
    });
  });
});

describe('find in note', () => {
  const content = 'AAAA b aa <&>\nline aA';
  const VIEWS = [
    { name: 'detail', input: 'note-search-input', count: 'note-search-count', prev: 'note-search-prev', next: 'note-search-next', content: 'note-content-area' },
    {
      name: 'viewer', input: 'textfile-view-search', count: 'textfile-view-search-count', prev: 'textfile-view-search-prev',
      next: 'textfile-view-search-next', content: 'textfile-view-content',
    },
  ];

  test('counts, wraps, finds markup characters and keeps line breaks, in the detail and the viewer', async (t) => {
    const ids = [];
    const prepare = vault_with([{ title: 'Find me', content, format: 'markdown' }], ids);
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await show_notes_section(page);
      await select_note(page, ids[0]);
      assert.deepEqual(await page.evaluate(() => ['note-search-prev', 'note-search-next']
        .map((id) => document.getElementById(id).disabled)), [false, false], 'the detail starts with both enabled');
      for (const v of VIEWS) {
        if (v.name === 'viewer') {
          await page.click('#view-textfile-btn');
          assert.deepEqual(await page.evaluate(([p, n]) => [p, n].map((id) => document.getElementById(id).disabled), [v.prev, v.next]), [true, true]);
        }
        const state = () => page.evaluate((ids) => {
          const box = document.getElementById(ids.content);
          return {
            count: document.getElementById(ids.count).textContent,
            marks: [...box.querySelectorAll('mark')].map((m) => m.textContent),
            breaks: box.querySelectorAll('br').length,
            disabled: [document.getElementById(ids.prev).disabled, document.getElementById(ids.next).disabled],
          };
        }, v);
        // the rendered view is left for the find: marks always show in the plain view
        await page.evaluate((ids) => document.getElementById(ids.content).parentElement
          .querySelector('.note-format-btn[data-view="rendered"]').click(), v);
        await page.fill(`#${v.input}`, '  aa ');
        assert.deepEqual(await state(), { count: '1 of 4', marks: ['AA', 'AA', 'aa', 'aA'], breaks: 1, disabled: [false, false] }, v.name);
        assert.equal(await page.evaluate((ids) => document.getElementById(ids.content).parentElement
          .querySelector('.note-format-btn.active').dataset.view, v), 'plain');
        for (let i = 0; i < 3; i += 1) await page.click(`#${v.next}`);
        assert.equal((await state()).count, '4 of 4');
        await page.click(`#${v.next}`);
        assert.equal((await state()).count, '1 of 4', 'Next on the last goes to the first');
        await page.click(`#${v.prev}`);
        assert.equal((await state()).count, '4 of 4', 'Previous on the first goes to the last');
        await page.fill(`#${v.input}`, '<');
        assert.deepEqual((await state()).marks, ['<']);
        await page.fill(`#${v.input}`, '&');
        assert.deepEqual((await state()).marks, ['&']);
        await page.fill(`#${v.input}`, 'zzz');
        assert.deepEqual(await state(), { count: '', marks: [], breaks: 1, disabled: [true, true] });
        await page.fill(`#${v.input}`, '');
        assert.deepEqual(await state(), { count: '', marks: [], breaks: 1, disabled: [true, true] });
        assert.equal(await text_of(page, v.content), content.replace('\n', ''));
      }
    });
  });
});

describe('the note editor', () => {
  test('content of exactly 524,288 bytes is saved; one byte more is refused with the core\'s text', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([]) }, async ({ page, core, invocations }) => {
      await show_notes_section(page);
      await page.click('#add-textfile-btn');
      await page.fill('#textfile-title', '   ');
      await page.evaluate(() => document.getElementById('textfile-form').requestSubmit());
      await wait_for_toast(page, 'Title is required');
      assert.equal(calls(invocations, 'add_text_file').length, 0);

      const limit = 'é'.repeat(262_144);  // two bytes of UTF-8 each
      await page.fill('#textfile-title', 'Big');
      await set_editor_content(page, `${limit}a`);
      await page.click('#textfile-save-btn');
      await wait_for_toast(page, 'Serialization error: Content too large (max 512 KB)');
      assert.equal(await is_hidden(page, 'textfile-modal'), false, 'the editor stays open');
      assert.equal(await page.evaluate(() => document.getElementById('textfile-content').value.length), 262_145);
      assert.equal(await text_of(page, 'textfile-save-btn'), 'Save');

      await set_editor_content(page, limit);
      await page.click('#textfile-save-btn');
      await wait_for_toast(page, 'Note created');
      const [stored] = (await core.call('list_text_files')).text_files;
      assert.equal(Buffer.byteLength(stored.content, 'utf8'), 524_288);
      assert.equal(await is_hidden(page, 'textfile-modal'), true);
    });
  });

  test('a new note, a second press, an edit to markdown, a failed save and a failed reload', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([]) }, async ({ page, core, invocations }) => {
      await show_notes_section(page);
      await page.click('#add-textfile-btn');
      assert.equal(await text_of(page, 'textfile-modal-title'), 'New secure note');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'textfile-title');
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'textfile-modal'), false, 'Escape leaves the editor open');
      await page.fill('#textfile-title', '  Wi-Fi  ');
      await page.fill('#textfile-content', 'ssid home\nkey hunter2');
      assert.equal(await text_of(page, 'textfile-edit-count'), '4 words, 21 characters');
      // a second submit while the first runs sends nothing more
      await page.evaluate(() => {
        const form = document.getElementById('textfile-form');
        form.requestSubmit();
        form.requestSubmit();
      });
      await wait_for_toast(page, 'Note created');
      assert.equal(calls(invocations, 'add_text_file').length, 1);
      assert.deepEqual(calls(invocations, 'add_text_file')[0].args,
        { request: { title: 'Wi-Fi', content: 'ssid home\nkey hunter2', format: 'plain' } });
      const [note] = (await core.call('list_text_files')).text_files;
      await page.waitForSelector(`#detail-panel .detail-textfile[data-textfile-id="${note.id}"]`);
      await page.waitForSelector(`.entry-item[data-textfile-id="${note.id}"]`);
      assert.equal(await page.evaluate(async () => (await import('/src/frame/state.js')).state.selected_note_id), note.id);
      assert.equal(await text_of(page, 'note-count-area'), '4 words, 21 characters');
      assert.equal(await page.$('#note-format-bar'), null, 'a plain note has no switch');

      await page.click('#edit-textfile-btn');
      assert.equal(await text_of(page, 'textfile-modal-title'), 'Edit secure note');
      assert.equal(await page.inputValue('#textfile-title'), 'Wi-Fi');
      await page.fill('#textfile-title', 'Wi-Fi at home');
      await page.click('#textfile-modal .custom-select-trigger');
      await page.click('#textfile-modal .custom-select-option[data-value="markdown"]');
      await page.click('#textfile-save-btn');
      await wait_for_toast(page, 'Note updated');
      await page.waitForSelector('#note-format-bar');
      assert.equal(await page.evaluate(() => document.querySelector('.detail-textfile-title').textContent), 'Wi-Fi at home');
      assert.equal((await core.call('get_text_file', { id: note.id })).format, 'markdown');

      // the core refuses: the editor stays with what was typed
      await page.click('#edit-textfile-btn');
      await page.fill('#textfile-content', 'changed');
      await core.call('lock');
      await page.click('#textfile-save-btn');
      await wait_for_toast(page, 'Vault is locked');
      assert.equal(await is_hidden(page, 'textfile-modal'), false);
      assert.equal(await page.inputValue('#textfile-content'), 'changed');
      await core.call('unlock', { request: { password: PASSWORD } });

      // saved, but loading it again fails: told as that, not as a failed save
      await page.evaluate(() => {
        const host = globalThis.__QUORIX__;
        const real = host.invoke;
        host.invoke = (cmd, args) => {
          if (cmd !== 'get_text_file') return real(cmd, args);
          host.invoke = real;
          return Promise.reject('Mutex poison error');
        };
      });
      await page.click('#textfile-save-btn');
      await wait_for_toast(page, 'Note saved, but it could not be loaded again: Mutex poison error');
      assert.equal(await is_hidden(page, 'textfile-modal'), true);
      assert.equal((await core.call('get_text_file', { id: note.id })).content, 'changed');
    });
  });
});

describe('the note detail', () => {
  test('star, copy, and move to trash: cancelled, refused, done', async (t) => {
    const ids = [];
    const prepare = vault_with([{ title: 'Keep', content: 'secret text' }, { title: 'Other', content: '' }], ids);
    await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
      await show_notes_section(page);
      await select_note(page, ids[0]);
      const star = () => page.evaluate(async (id) => {
        const button = document.getElementById('textfile-favorite-btn');
        const { state } = await import('/src/frame/state.js');
        return [button.classList.contains('active'), button.title, state.text_files.find((n) => n.id === id).favorite];
      }, ids[0]);
      assert.deepEqual(await star(), [false, 'Favorite', false]);
      await page.click('#textfile-favorite-btn');
      assert.deepEqual(await star(), [true, 'Unfavorite', true]);
      await until(async () => (await core.call('get_text_file', { id: ids[0] })).favorite === true);
      await core.call('lock');
      await page.click('#textfile-favorite-btn');
      await wait_for_toast(page, 'Failed to update favorite');
      assert.deepEqual(await star(), [true, 'Unfavorite', true], 'the mark came back');

      // a refused move to the trash says so, and the note stays
      await page.click('#delete-textfile-btn');
      assert.equal(await text_of(page, 'delete-confirm-message'), 'Move this note to trash?');
      await page.click('#delete-confirm-ok');
      await wait_for_toast(page, 'Vault is locked');
      assert.ok(await page.$(`#detail-panel .detail-textfile[data-textfile-id="${ids[0]}"]`));
      await core.call('unlock', { request: { password: PASSWORD } });

      await page.click('#copy-textfile-btn');
      await wait_for_toast(page, 'Copied!');
      assert.equal((await record(page)).clipboard_text, 'secret text');

      await page.click('#delete-textfile-btn');
      await page.click('#delete-confirm-cancel');
      assert.equal(calls(invocations, 'delete_text_file').length, 1, 'only the refused one was sent');
      await page.click('#delete-textfile-btn');
      await page.click('#delete-confirm-ok');
      await page.waitForFunction(() => document.getElementById('detail-panel').classList.contains('empty'));
      await page.waitForFunction((id) => !document.querySelector(`.entry-item[data-textfile-id="${id}"]`), ids[0]);
      assert.equal(await text_of(page, 'detail-panel'), 'Select a note');
      assert.deepEqual((await core.call('list_text_files')).text_files.map((n) => n.id), [ids[1]]);

      // an empty note: nothing to copy
      await select_note(page, ids[1]);
      assert.equal(await text_of(page, 'note-count-area'), '0 words, 0 characters');
      const copies = (await record(page)).clipboard.length;
      await page.click('#copy-textfile-btn');
      assert.equal((await record(page)).clipboard.length, copies);
    });
  });

  test('a long note shows in blocks that read and copy as the note, characters beyond the basic plane whole', async (t) => {
    const content = `head\n${'word '.repeat(2000)}\n${'k'.repeat(20000)}\n${'\u{1F600}'.repeat(10000)}`;
    const ids = [];
    const prepare = vault_with([{ title: 'Long', content }], ids);
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await show_notes_section(page);
      await select_note(page, ids[0]);
      const seen = await page.evaluate(() => {
        const box = document.getElementById('note-content-area');
        const blocks = [...box.children];
        const text_of_block = (b) => [...b.childNodes].map((n) => (n.nodeName === 'BR' ? '\n' : n.data)).join('');
        const texts = blocks.map(text_of_block);
        const copy = (range) => {
          getSelection().removeAllRanges();
          getSelection().addRange(range);
          // The page cancels the engine's copy and hands the text to the host's copy.
          const event = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
          box.dispatchEvent(event);
          return event.defaultPrevented ? globalThis.__quorixTest.record.clipboard_text : null;
        };
        const all = document.createRange();
        all.selectNodeContents(box);
        // from inside one block of the long line of k into the next one
        const first_k = texts.findIndex((t) => t.startsWith('kk'));
        const across = document.createRange();
        across.setStart(blocks[first_k].firstChild, 10);
        across.setEnd(blocks[first_k + 1].firstChild, 10);
        return {
          all_blocks: blocks.every((b) => b.classList.contains('note-plain-block')),
          count: blocks.length,
          text: texts.join(''),
          halves: texts.filter((t) => /^[\uDC00-\uDFFF]/.test(t)).length,
          copied_all: copy(all),
          copied_across: copy(across),
          across_want: texts.slice(0, first_k).join('').length + 10,
          across_length: texts[first_k].length,
        };
      });
      assert.ok(seen.all_blocks && seen.count > 5, `blocks: ${seen.count}`);
      assert.equal(seen.text, content);
      assert.equal(seen.halves, 0, 'no block starts with the second half of a character');
      assert.equal(seen.copied_all, content);
      assert.equal(seen.copied_across, content.slice(seen.across_want, seen.across_want + seen.across_length));
    });
  });
});

describe('viewer and full screen', () => {
  test('opens plain each time, Escape closes only the full screen, and locking closes both', async (t) => {
    const ids = [];
    const prepare = vault_with([{ title: 'Read me', content: '# Head\nbody *em*', format: 'markdown' }], ids);
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await show_notes_section(page);
      await select_note(page, ids[0]);
      await page.click('#view-textfile-btn');
      const viewer = () => page.evaluate(() => ({
        title: document.getElementById('textfile-view-title').textContent,
        active: document.querySelector('#textfile-view-format-bar .note-format-btn.active').dataset.view,
        content: document.getElementById('textfile-view-content').innerHTML,
        count: document.getElementById('textfile-view-count').textContent,
      }));
      const plain = { title: 'Read me', active: 'plain', content: '# Head<br>body *em*', count: '4 words, 16 characters' };
      assert.deepEqual(await viewer(), plain);
      await page.click('#textfile-view-modal .note-format-btn[data-view="rendered"]');
      assert.equal((await viewer()).content, '<h1>Head</h1><br>body <em>em</em>');
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'textfile-view-modal'), false, 'Escape leaves the viewer open');
      await page.click('#textfile-view-close');
      assert.equal(await page.evaluate(async () => (await import('/src/frame/state.js')).state.viewed_note), null);
      await page.click('#view-textfile-btn');
      assert.deepEqual(await viewer(), plain, 'a new opening shows the plain view');

      await page.click('#textfile-view-fullscreen');
      const layers = () => page.evaluate(() => ({
        viewer: !document.getElementById('textfile-view-modal').classList.contains('hidden'),
        full: !document.getElementById('note-fullscreen-overlay').classList.contains('hidden'),
        body: document.body.classList.contains('note-fullscreen-open'),
      }));
      assert.deepEqual(await layers(), { viewer: false, full: true, body: true });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'note-fullscreen-close');
      assert.equal(await page.evaluate(() => document.getElementById('note-fullscreen-content').innerHTML),
        '<h1>Head</h1><br>body <em>em</em>');
      await page.keyboard.press('Escape');
      assert.deepEqual(await layers(), { viewer: false, full: false, body: false });

      await page.click('#view-textfile-btn');
      await lock_from_tray(page);
      assert.deepEqual(await layers(), { viewer: false, full: false, body: false });
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
    });
  });

  test('locking closes the full-screen view', async (t) => {
    const ids = [];
    const prepare = vault_with([{ title: 'Plain one', content: 'a <b>\nb' }], ids);
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await show_notes_section(page);
      await select_note(page, ids[0]);
      await page.click('#view-textfile-btn');
      assert.equal(await is_hidden(page, 'textfile-view-format-bar'), true, 'a plain note has no switch');
      await page.click('#textfile-view-fullscreen');
      assert.equal(await page.evaluate(() => document.getElementById('note-fullscreen-content').innerHTML), 'a &lt;b&gt;<br>b');
      await lock_from_tray(page);
      assert.equal(await is_hidden(page, 'note-fullscreen-overlay'), true);
      assert.equal(await text_of(page, 'note-fullscreen-content'), '');
    });
  });
});

describe('import a file as a note', () => {
  test('reads the chosen file into the editor as a plain note; a cancel or a failed read opens nothing', async (t) => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-note-import-'));
    const file = path.join(folder, 'notes.backup.md');
    fs.writeFileSync(file, '# kept as typed\nline two');
    const latin1 = path.join(folder, 'latin1.txt');
    fs.writeFileSync(latin1, Buffer.from([0x63, 0x61, 0x66, 0xe9]));
    const ids = [];
    const prepare = vault_with([{ title: 'Markdown', content: 'x', format: 'markdown' }], ids);
    try {
      await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
        await show_notes_section(page);
        // the editor last showed a markdown note
        await select_note(page, ids[0]);
        await page.click('#edit-textfile-btn');
        await page.click('#textfile-cancel');

        await page.evaluate((p) => { globalThis.__quorixTest.record.dialog_answers = [null, p]; }, file);
        await page.click('#import-textfile-btn');
        await page.waitForFunction(() => globalThis.__quorixTest.record.dialogs.length === 1);
        assert.equal(await is_hidden(page, 'textfile-modal'), true, 'a cancel opens nothing');
        assert.equal(calls(invocations, 'read_import_file').length, 0);
        await page.click('#import-textfile-btn');
        await page.waitForFunction(() => !document.getElementById('textfile-modal').classList.contains('hidden'));
        assert.deepEqual((await record(page)).dialogs[1], {
          kind: 'open',
          options: {
            title: 'Choose a text file to import', multiple: false,
            filters: [
              { name: 'Text files', extensions: ['txt', 'md', 'log', 'json', 'xml', 'csv', 'yml', 'yaml'] },
              { name: 'All files', extensions: ['*'] },
            ],
          },
        });
        const editor = await page.evaluate(() => ({
          heading: document.getElementById('textfile-modal-title').textContent,
          id: document.getElementById('textfile-id').value,
          title: document.getElementById('textfile-title').value,
          content: document.getElementById('textfile-content').value,
          format: document.getElementById('textfile-format').value,
          shown: document.querySelector('#textfile-modal .custom-select-value').textContent,
          count: document.getElementById('textfile-edit-count').textContent,
        }));
        assert.deepEqual(editor, {
          heading: 'Import as secure note', id: '', title: 'notes.backup', content: '# kept as typed\nline two',
          format: 'plain', shown: 'Plain text', count: '6 words, 24 characters',
        });
        assert.equal((await core.call('list_text_files')).text_files.length, 1, 'nothing is stored before Save');
        await page.click('#textfile-cancel');

        for (const [answer, expected] of [
          [path.join(folder, 'missing.txt'), /^Serialization error: /],
          [latin1, /^Serialization error: /],
        ]) {
          await page.evaluate((p) => { globalThis.__quorixTest.record.dialog_answers = [p]; }, answer);
          await page.click('#import-textfile-btn');
          await page.waitForFunction(() => document.getElementById('toast-container').classList.contains('toast-error'));
          assert.match(await text_of(page, 'toast-container'), expected);
          assert.equal(await is_hidden(page, 'textfile-modal'), true);
          await page.evaluate(() => { document.getElementById('toast-container').className = 'toast-container'; });
        }
      });
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
