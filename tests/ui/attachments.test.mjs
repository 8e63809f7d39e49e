// A login's attachments in headless Chromium with the real core: the list, adding through the
// open dialog (the host double answers it with files made here), the viewer, downloads and deletes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { page_suite, wait_for_screen } from './harness.mjs';
import { pdf_with_text } from './pdf_fixture.mjs';

const with_page = page_suite({ before, after });

const PASSWORD = 'Correct-Horse-42';
const files_dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-attachments-'));
after(() => fs.rmSync(files_dir, { recursive: true, force: true }));

// A file of the given content (text or bytes, or a byte count of zeros) in the temp folder.
function make_file(name, content) {
  const file = path.join(files_dir, name);
  fs.writeFileSync(file, typeof content === 'number' ? Buffer.alloc(content) : content);
  return file;
}

// 1 x 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');

// A vault with one login carrying the given files; ids.entry names the login.
function vault_with_files(ids, files = {}) {
  return async (core) => {
    await core.call('create_vault', { request: { password: PASSWORD } });
    ids.entry = await core.call('add_entry', { request: { title: 'Mail' } });
    for (const [name, content] of Object.entries(files)) {
      await core.call('add_attachment', { request: { entry_id: ids.entry, path: make_file(name, content) } });
    }
  };
}

// Selects the login through its row and waits until its attachment list has loaded.
async function open_entry(page, entry_id) {
  await wait_for_screen(page, 'vault-screen');
  await page.click(`.entry-item[data-id="${entry_id}"]`);
  await page.waitForSelector('#detail-attachments-list:not(.detail-attachments-list--loading)', { state: 'attached' });
}

const rows = (page) => page.$$eval('.detail-attachment-item', (items) => items.map((row) => [
  row.querySelector('.detail-attachment-name').textContent,
  row.querySelector('.detail-attachment-size')?.textContent ?? row.querySelector('.detail-attachment-upload-label')?.textContent,
]));
const row_button = (name, action) => `.detail-attachment-item[data-filename="${name}"] .detail-attachment-${action}`;
const toast_text = (page) => page.textContent('#toast-container');
const wait_toast = (page, text) => page.waitForFunction((t) => document.getElementById('toast-container').textContent === t, text);
const viewer_open = (page) => page.evaluate(() => !document.getElementById('attachment-viewer-modal').classList.contains('hidden'));

// Records in the page what the viewer and the downloads do with object URLs.
async function spy_object_urls(page) {
  await page.evaluate(() => {
    const made = [];
    const revoked = [];
    const create = URL.createObjectURL.bind(URL);
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.createObjectURL = (blob) => { const url = create(blob); made.push({ url, type: blob.type, size: blob.size }); return url; };
    URL.revokeObjectURL = (url) => { revoked.push(url); revoke(url); };
    globalThis.__object_urls = { made, revoked };
  });
  return () => page.evaluate(() => structuredClone(globalThis.__object_urls));
}

describe('sizes and types', () => {
  test('sizes read in bytes, KB and MB with one decimal; types come from the file name', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const { sizes, types, images } = await page.evaluate(async () => {
        const { format_attachment_size } = await import('/src/items/attachment_list.js');
        const { image_type_for_filename, mime_type_for_filename } = await import('/src/items/attachment_content.js');
        return {
          sizes: [0, 1023, 1024, 1_048_575, 1_048_576, 26_214_400].map(format_attachment_size),
          types: ['a.PDF', 'b.txt', 'c.htm', 'd.html', 'e.css', 'f.json', 'g.xml', 'h.svg', 'i.mp4', 'j.webm', 'k.mp3',
            'l.wav', 'README', 'archive.tar.gz', 'pdf', 'trailing.'].map(mime_type_for_filename),
          images: ['a.png', 'b.JPG', 'c.jpeg', 'd.gif', 'e.WebP', 'f.bmp', 'png', 'g.tiff'].map(image_type_for_filename),
        };
      });
      assert.deepEqual(sizes, ['0 B', '1023 B', '1.0 KB', '1024.0 KB', '1.0 MB', '25.0 MB']);
      assert.deepEqual(types, ['application/pdf', 'text/plain', 'text/html', 'text/html', 'text/css', 'application/json',
        'application/xml', 'image/svg+xml', 'video/mp4', 'video/webm', 'audio/mpeg', 'audio/wav',
        'application/octet-stream', 'application/octet-stream', 'application/pdf', 'application/octet-stream']);
      assert.deepEqual(images, ['image/png', 'image/jpeg', 'image/jpeg', 'image/gif', 'image/webp', 'image/bmp', null, null]);
    });
  });
});

describe('the list', () => {
  test('shows "Loading…" until its list arrives, drops answers for an entry no longer shown, and shows failures cleaned', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const seen = await page.evaluate(async () => {
        const { render_attachment_list } = await import('/src/items/attachment_list.js');
        const { attachment_list_cache } = await import('/src/detail/detail_caches.js');
        const view = (id) => {
          const node = document.createElement('div');
          node.setAttribute('data-entry-id', id);
          document.body.append(node);
          return node;
        };
        const state_of = (node) => {
          const list = node.querySelector('.detail-attachments-list');
          return [list.className, list.textContent, list.children.length];
        };
        const out = {};
        let answer;
        const pending = view('a');
        const drawn = render_attachment_list('a', new Promise((resolve) => { answer = resolve; }), pending);
        out.loading = state_of(pending);
        answer([]);
        await drawn;
        out.empty = [...state_of(pending), attachment_list_cache.get('a')];

        const moved_on = view('b');
        const late = render_attachment_list('b', new Promise((resolve) => { answer = resolve; }), moved_on);
        moved_on.setAttribute('data-entry-id', 'c');  // another entry's detail is drawn meanwhile
        answer([{ id: 'x', filename: 'late.txt', size_bytes: 1 }]);
        await late;
        out.late = [...state_of(moved_on), attachment_list_cache.has('b')];

        for (const [key, error] of [['prefixed', new Error('Error: Vault is locked')], ['blank', new Error('error:  ')]]) {
          const failing = view(key);
          await render_attachment_list(key, Promise.reject(error), failing);
          out[key] = [...state_of(failing), attachment_list_cache.has(key)];
        }
        return out;
      });
      assert.deepEqual(seen.loading, ['detail-attachments-list detail-attachments-list--loading', 'Loading…', 0]);
      assert.deepEqual(seen.empty, ['detail-attachments-list', '', 0, []]);
      assert.deepEqual(seen.late, ['detail-attachments-list detail-attachments-list--loading', 'Loading…', 0, false]);
      assert.deepEqual(seen.prefixed, ['detail-attachments-list', 'Vault is locked', 0, false]);
      assert.deepEqual(seen.blank, ['detail-attachments-list', 'Could not load attachments.', 0, false]);
    });
  });

  test('a file name with characters special to HTML shows literally in the row, its title and the viewer', async (t) => {
    const ids = {};
    const name = '<b>"Q&A" <img src=x onerror=alert(1)>.txt';
    await with_page(t, { core: true, prepare: vault_with_files(ids, { [name]: 'text' }) }, async ({ page }) => {
      await open_entry(page, ids.entry);
      assert.deepEqual(await rows(page), [[name, '4 B']]);
      assert.equal(await page.getAttribute('.detail-attachment-name', 'title'), name);
      assert.equal(await page.$('.detail-attachment-item b'), null);
      await page.click('.detail-attachment-view');
      await page.waitForSelector('#attachment-viewer-modal:not(.hidden)');
      assert.equal(await page.textContent('#attachment-viewer-title'), name);
    });
  });
});

describe('adding', () => {
  test('files of 1023 and 26,214,400 bytes are added; empty and one byte too large are refused with the core\'s text', async (t) => {
    const ids = {};
    const cases = [
      ['empty.bin', 0, 'Serialization error: File is empty'],
      ['small.bin', 1023, 'Attachment added'],
      ['exact.bin', 26_214_400, 'Attachment added'],
      ['over.bin', 26_214_401, 'Serialization error: File too large (max 25 MB)'],
    ];
    await with_page(t, { core: true, prepare: vault_with_files(ids) }, async ({ page, invocations }) => {
      await open_entry(page, ids.entry);
      assert.deepEqual(await rows(page), []);
      for (const [name, size, toast] of cases) {
        const file = make_file(name, size);
        await page.evaluate((p) => { globalThis.__quorixTest.record.dialog_answers.push(p); }, file);
        await page.click('#detail-add-attachment-btn');
        await wait_toast(page, toast);
        await page.waitForFunction(() => !document.getElementById('detail-add-attachment-btn').disabled);
        assert.equal(await page.$('[data-uploading]'), null, `${name}: the temporary row is gone`);
        fs.rmSync(file);
      }
      assert.deepEqual(await rows(page), [['small.bin', '1023 B'], ['exact.bin', '25.0 MB']]);
      const dialogs = await page.evaluate(() => globalThis.__quorixTest.record.dialogs);
      assert.deepEqual(dialogs[0], {
        kind: 'open', options: { title: 'Choose file to attach', multiple: false, filters: [{ name: 'All files', extensions: ['*'] }] },
      });
      assert.deepEqual(invocations.filter((i) => i.cmd === 'add_attachment').map((i) => path.basename(i.args.request.path)),
        cases.map(([name]) => name));
    });
  });

  test('while the file is added its temporary row shows and Add is disabled; a cancelled dialog adds nothing', async (t) => {
    const ids = {};
    await with_page(t, { core: true, prepare: vault_with_files(ids) }, async ({ page, invocations }) => {
      await open_entry(page, ids.entry);
      await page.evaluate(() => { globalThis.__quorixTest.record.hold_dialogs = true; });
      await page.click('#detail-add-attachment-btn');
      assert.equal(await page.isDisabled('#detail-add-attachment-btn'), true, 'no second dialog while one is open');
      await page.evaluate(() => globalThis.__quorixTest.answer_dialog(null));
      await page.waitForFunction(() => !document.getElementById('detail-add-attachment-btn').disabled);
      assert.equal(invocations.some((i) => i.cmd === 'add_attachment'), false);

      const file = make_file('big.bin', 20_000_000);
      await page.click('#detail-add-attachment-btn');
      await page.evaluate((p) => globalThis.__quorixTest.answer_dialog(p), file);
      await page.waitForSelector('.detail-attachment-uploading[data-uploading="true"]');
      assert.deepEqual(await rows(page), [['big.bin', 'Uploading…']]);
      assert.equal(await page.isDisabled('#detail-add-attachment-btn'), true);
      await wait_toast(page, 'Attachment added');
      assert.deepEqual(await rows(page), [['big.bin', '19.1 MB']]);
      assert.equal(await page.isDisabled('#detail-add-attachment-btn'), false);
    });
  });
});

describe('the viewer', () => {
  const html = '<p>page text</p><script>parent.__attachment_ran = "script";</script><img src="x" onerror="parent.__attachment_ran = \'handler\'">';
  const svg = '<svg xmlns="http://www.w3.org/2000/svg"><script>parent.__attachment_ran = "svg"</script><text y="20">drawing</text></svg>';
  const text = 'plain words <b>not bold</b> &amp;';
  const files = {
    'photo.JPG': PNG, 'clip.webm': 'not really a video', 'doc.pdf': pdf_with_text('Hello'), 'broken.pdf': '%PDF-1.4',
    'song.mp3': 'not really audio', 'notes.txt': text, 'README': 'no extension', 'raw.bin': Buffer.from([0, 159, 255, 1]),
    'page.html': html, 'drawing.svg': svg,
  };

  test('shows each file by its name: images, players, texts as text, markup in a frame where nothing runs, PDF pages drawn', async (t) => {
    const ids = {};
    // name, what the viewer holds, and for the players the type of their object URL
    const cases = [
      ['photo.JPG', 'IMG'],
      ['clip.webm', 'VIDEO', 'video/webm'],
      ['song.mp3', 'AUDIO', 'audio/mpeg'],
      ['notes.txt', 'PRE'],
      ['README', 'PRE'],
      ['raw.bin', 'P'],
      ['page.html', 'IFRAME'],
      ['drawing.svg', 'IFRAME'],
      ['doc.pdf', 'DIV'],
      ['broken.pdf', 'P'],
    ];
    await with_page(t, { core: true, prepare: vault_with_files(ids, files) }, async ({ page, problems }) => {
      await open_entry(page, ids.entry);
      const object_urls = await spy_object_urls(page);
      for (const [name, tag, type] of cases) {
        const made_before = (await object_urls()).made.length;
        await page.click(row_button(name, 'view'));
        await page.waitForSelector('#attachment-viewer-modal:not(.hidden) #attachment-viewer-content > *');
        if (name === 'broken.pdf') await page.waitForSelector('#attachment-viewer-content > p');
        const shown = await page.$eval('#attachment-viewer-content > *', (node) => ({
          tag: node.tagName, src: node.getAttribute('src'), sandbox: node.getAttribute('sandbox'), srcdoc: node.getAttribute('srcdoc'),
          label: node.getAttribute('alt') ?? node.getAttribute('title'), text: node.textContent, elements: node.children.length,
        }));
        assert.equal(shown.tag, tag, name);
        assert.equal(await page.textContent('#attachment-viewer-title'), name);
        const made = (await object_urls()).made.slice(made_before);
        if (tag === 'IMG') {
          assert.equal(shown.src, `data:image/jpeg;base64,${PNG.toString('base64')}`);
        } else if (type) {
          assert.deepEqual([shown.src, made.map((m) => m.type)], [made[0].url, [type]], name);
        } else {
          assert.deepEqual(made, [], `${name} makes no object URL`);
        }
        if (tag === 'PRE') assert.deepEqual([shown.text, shown.elements], [files[name], 0], name);
        if (tag === 'P') assert.equal(shown.text, 'This file cannot be shown here.', name);
        if (tag === 'IFRAME') {
          assert.deepEqual([shown.sandbox, shown.src, shown.label], ['', null, name], name);
          assert.ok(shown.srcdoc.endsWith(files[name]), `${name} is framed from its own text`);
          const frame = await (await page.$('#attachment-viewer-content iframe')).contentFrame();
          await frame.waitForLoadState();
          const inside = await frame.evaluate(() => [origin, document.documentElement.textContent]);
          assert.equal(inside[0], 'null', `${name} has an origin of its own`);
          assert.match(inside[1], /page text|drawing/);
        }
        if (tag === 'DIV') {
          const inked = await page.waitForFunction(() => {
            const canvas = document.querySelector('#attachment-viewer-content canvas');
            if (!canvas || canvas.width === 0) return 0;
            const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let n = 0;
            for (let i = 0; i < px.length; i += 4) if (px[i + 3] > 0 && px[i] < 128) n += 1;
            return n;
          });
          assert.ok(await inked.jsonValue() > 0, 'the page is drawn');
        }
        await page.keyboard.press('Escape');
        assert.equal(await viewer_open(page), false);
      }
      assert.equal(await page.evaluate(() => globalThis.__attachment_ran), undefined, 'nothing inside an attachment ran');
      // The browser says so itself; these are the only messages the page caused.
      const refused = problems.filter((p) => /Blocked script execution in 'about:srcdoc' because the document's frame is sandboxed|Loading the image '[^']*\/x' violates/.test(p));
      assert.ok(refused.length >= 3, `the scripts and the image of the HTML and SVG files were refused: ${problems.join(' | ')}`);
      problems.splice(0, problems.length, ...problems.filter((p) => !refused.includes(p)));
    });
  });

  test('holds one object URL: a second view replaces and revokes the first; the close button, backdrop, Escape and a lock close it', async (t) => {
    const ids = {};
    await with_page(t, { core: true, prepare: vault_with_files(ids, { 'a.mp3': 'first', 'b.mp3': 'second', 'c.png': PNG }) }, async ({ page }) => {
      await open_entry(page, ids.entry);
      const object_urls = await spy_object_urls(page);
      const viewer_url = () => page.evaluate(async () => (await import('/src/items/attachment_viewer.js')).viewer_object_url());
      const view = async (name) => {
        await page.click(row_button(name, 'view'), { force: true });
        await page.waitForFunction((n) => document.getElementById('attachment-viewer-title').textContent === n
          && !document.getElementById('attachment-viewer-modal').classList.contains('hidden'), name);
      };

      await view('a.mp3');
      const first = await viewer_url();
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), true);
      // opened again from the page while it shows: the first URL goes with the first content
      await page.evaluate(async (id) => {
        const { view_attachment } = await import('/src/items/attachment_viewer.js');
        await view_attachment(id, 'b.mp3');
      }, await page.getAttribute('.detail-attachment-item[data-filename="b.mp3"]', 'data-attachment-id'));
      const second = await viewer_url();
      assert.notEqual(second, first);
      assert.deepEqual((await object_urls()).revoked, [first]);

      const closers = [
        ['close button', () => page.click('#attachment-viewer-close')],
        ['backdrop', () => page.mouse.click(5, 5)],
        ['Escape', () => page.keyboard.press('Escape')],
        ['lock', () => page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end())],
      ];
      for (const [how, close] of closers) {
        if (how !== 'close button') await view('a.mp3');
        const shown = await viewer_url();
        await close();
        assert.equal(await viewer_open(page), false, how);
        assert.equal(await viewer_url(), null, how);
        assert.equal((await object_urls()).revoked.at(-1), shown, how);
        assert.equal(await page.$('#attachment-viewer-content > *'), null, how);
        assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false, how);
      }
      assert.equal(await page.isVisible('#lock-overlay'), true);
    });
  });

  test('a file the core cannot read shows the core\'s text and brings the buttons back', async (t) => {
    const ids = {};
    await with_page(t, { core: true, prepare: vault_with_files(ids, { 'gone.txt': 'x' }) }, async ({ page, core }) => {
      await open_entry(page, ids.entry);
      const id = await page.getAttribute('.detail-attachment-item', 'data-attachment-id');
      fs.rmSync(path.join(core.data_dir, 'com.quorix.app', 'attachments', `${id}.bin`));
      for (const action of ['view', 'download']) {
        await page.click(row_button('gone.txt', action));
        await wait_toast(page, 'Item not found');
        await page.waitForSelector('.detail-attachment-actions:not(.has-loading) .detail-attachment-view');
        assert.equal(await page.$('.detail-attachment-loading'), null);
      }
      assert.equal(await viewer_open(page), false);
    });
  });
});

describe('downloading', () => {
  test('hands the exact bytes to the download; the URL lives until the host reports where the file went', async (t) => {
    const ids = {};
    const bytes = Buffer.from(Array.from({ length: 3000 }, (_, i) => (i * 7) % 256));
    await with_page(t, { core: true, prepare: vault_with_files(ids, { 'report.bin': bytes }) }, async ({ page }) => {
      await open_entry(page, ids.entry);
      const object_urls = await spy_object_urls(page);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(row_button('report.bin', 'download'))]);
      assert.equal(download.suggestedFilename(), 'report.bin');
      assert.deepEqual(fs.readFileSync(await download.path()), bytes);
      assert.equal(await toast_text(page), 'Download started');
      const { made, revoked } = await object_urls();
      assert.deepEqual(revoked, [], 'not revoked before the download is known to have started');

      await page.evaluate((url) => globalThis.__quorixTest.emit('download://finished', { url, path: '/home/u/Downloads/report (1).bin' }), made[0].url);
      assert.equal(await toast_text(page), 'Saved to /home/u/Downloads/report (1).bin');
      assert.deepEqual((await object_urls()).revoked, [made[0].url]);

      await page.evaluate(() => globalThis.__quorixTest.emit('download://failed', { url: 'blob:other', error: 'No space left on device' }));
      assert.equal(await toast_text(page), 'Download failed: No space left on device');
      assert.deepEqual((await object_urls()).revoked, [made[0].url], 'a URL the page does not hold is left alone');
    });
  });

  test('without a report the URL is revoked once a download has long started', async (t) => {
    const ids = {};
    await with_page(t, { core: true, clock: true, prepare: vault_with_files(ids, { 'a.txt': 'abc' }) }, async ({ page }) => {
      await open_entry(page, ids.entry);
      const object_urls = await spy_object_urls(page);
      await Promise.all([page.waitForEvent('download'), page.click(row_button('a.txt', 'download'))]);
      const { UNREPORTED_DOWNLOAD_URL_MS } = await page.evaluate(async () => ({ ...(await import('/src/items/attachment_download.js')) }));
      await page.clock.runFor(UNREPORTED_DOWNLOAD_URL_MS - 1000);
      assert.deepEqual((await object_urls()).revoked, []);
      await page.clock.runFor(2000);
      assert.deepEqual((await object_urls()).revoked, [(await object_urls()).made[0].url]);
    });
  });
});

describe('deleting', () => {
  test('asks first; the row goes at once and "Attachment deleted" follows the core\'s yes', async (t) => {
    const ids = {};
    await with_page(t, { core: true, prepare: vault_with_files(ids, { 'keep.txt': 'k', 'drop.txt': 'd' }) }, async ({ page, core, invocations }) => {
      await open_entry(page, ids.entry);
      await page.click(row_button('drop.txt', 'delete'));
      assert.equal(await page.textContent('#delete-confirm-message'), 'Delete "drop.txt"? This cannot be undone.');
      await page.click('#delete-confirm-cancel');
      assert.deepEqual((await rows(page)).map(([n]) => n), ['keep.txt', 'drop.txt']);
      assert.equal(invocations.some((i) => i.cmd === 'delete_attachment'), false);

      await page.click(row_button('drop.txt', 'delete'));
      await page.click('#delete-confirm-ok');
      assert.deepEqual((await rows(page)).map(([n]) => n), ['keep.txt']);
      await wait_toast(page, 'Attachment deleted');
      const left = await core.call('list_attachments', { request: { entry_id: ids.entry } });
      assert.deepEqual(left.map((a) => a.filename), ['keep.txt']);
      assert.equal(await page.evaluate(async (id) => (await import('/src/detail/detail_caches.js')).attachment_list_cache.has(id), ids.entry), false);
    });
  });

  test('a delete the core refuses shows its text and brings the row back', async (t) => {
    const ids = {};
    await with_page(t, { core: true, prepare: vault_with_files(ids, { 'stays.txt': 's' }) }, async ({ page, core }) => {
      await open_entry(page, ids.entry);
      // The core refuses this one delete as it does when the vault cannot be saved.
      await page.evaluate(() => {
        const host = globalThis.__QUORIX__;
        const invoke = host.invoke.bind(host);
        host.invoke = (cmd, args) => (cmd === 'delete_attachment'
          ? Promise.reject('Serialization error: Read-only file system (os error 30)')
          : invoke(cmd, args));
      });
      await page.evaluate(() => {
        globalThis.__toasts = [];
        const toast = document.getElementById('toast-container');
        new MutationObserver(() => globalThis.__toasts.push(toast.textContent)).observe(toast, { childList: true });
      });
      await page.click(row_button('stays.txt', 'delete'));
      await page.click('#delete-confirm-ok');
      await wait_toast(page, 'Serialization error: Read-only file system (os error 30)');
      assert.deepEqual(await page.evaluate(() => globalThis.__toasts), ['Serialization error: Read-only file system (os error 30)']);
      await page.waitForSelector('.detail-attachment-item[data-filename="stays.txt"]');
      assert.deepEqual(await rows(page), [['stays.txt', '1 B']]);
    });
  });
});
