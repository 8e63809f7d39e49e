// The page parts every screen shares: the dialog controller and its Escape order, busy
// buttons, popovers and the registry of what a lock or an erase forgets.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';

const with_page = page_suite({ before, after });

const shown = (page, id) => page.evaluate((i) => !document.getElementById(i).classList.contains('hidden'), id);
const modal_open = (page) => page.evaluate(() => document.body.classList.contains('modal-open'));

describe('the dialog controller', () => {
  test('a click on the backdrop closes; a text selection dragged out of the box does not', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.evaluate(async () => {
        const { open_dialog } = await import('/src/shared/dialogs.js');
        open_dialog('delete-confirm-modal');
      });
      assert.equal(await modal_open(page), true);
      const box = await page.locator('#delete-confirm-modal .modal').boundingBox();
      await page.mouse.move(box.x + 20, box.y + 20);
      await page.mouse.down();
      await page.mouse.move(5, 5);
      await page.mouse.up();
      assert.equal(await shown(page, 'delete-confirm-modal'), true);
      await page.mouse.click(5, 5);
      assert.equal(await shown(page, 'delete-confirm-modal'), false);
      assert.equal(await modal_open(page), false);
    });
  });

  test('the body stays modal while a second dialog is open, and settings closes under a new dialog', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const result = await page.evaluate(async () => {
        const dialogs = await import('/src/shared/dialogs.js');
        const open_ids = () => [...document.querySelectorAll('.modal-overlay')].filter((o) => !o.classList.contains('hidden')).map((o) => o.id);
        dialogs.open_dialog('settings-modal');
        dialogs.open_dialog('delete-confirm-modal');
        const after_open = open_ids();
        dialogs.open_dialog('reset-confirm-modal');
        dialogs.close_dialog('reset-confirm-modal');
        return { after_open, still: open_ids(), modal: document.body.classList.contains('modal-open') };
      });
      assert.deepEqual(result.after_open, ['delete-confirm-modal']);
      assert.deepEqual(result.still, ['delete-confirm-modal']);
      assert.equal(result.modal, true);
    });
  });

  test('Escape closes only the layer on top, nothing when that layer stays open on Escape, nothing under the lock overlay', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const result = await page.evaluate(async () => {
        const dialogs = await import('/src/shared/dialogs.js');
        const closed = [];
        for (const id of ['security-modal', 'import-modal']) {
          dialogs.register_escape_closer(id, () => { closed.push(id); dialogs.close_dialog(id); });
          dialogs.open_dialog(id);
        }
        document.getElementById('lock-overlay').classList.remove('hidden');
        const under_lock = dialogs.close_top_on_escape();
        document.getElementById('lock-overlay').classList.add('hidden');
        // A confirmation, which Escape leaves open, on top of both.
        dialogs.open_dialog('delete-confirm-modal');
        const under_confirmation = dialogs.close_top_on_escape();
        const confirmation_open = dialogs.is_dialog_open('delete-confirm-modal');
        dialogs.close_dialog('delete-confirm-modal');
        dialogs.close_top_on_escape();
        const after_one = [...closed];
        dialogs.close_top_on_escape();
        return { under_lock, under_confirmation, confirmation_open, after_one, closed };
      });
      assert.deepEqual(result, {
        under_lock: false, under_confirmation: false, confirmation_open: true, after_one: ['import-modal'], closed: ['import-modal', 'security-modal'],
      });
    });
  });
});

describe('busy buttons', () => {
  test('a second press while the task runs does nothing; label and button come back after a failure', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const result = await page.evaluate(async () => {
        const { is_busy, run_busy } = await import('/src/shared/busy_button.js');
        const button = document.getElementById('delete-confirm-ok');
        const label = button.querySelector('[data-i18n]');
        const before = label.textContent;
        let release;
        let runs = 0;
        const first = run_busy('probe_busy', button, 'Working…', () => { runs += 1; return new Promise((_, reject) => { release = reject; }); });
        const second = await run_busy('probe_busy', button, 'Working…', () => { runs += 1; });
        const during = {
          label: label.textContent, disabled: button.disabled, icon: !!button.querySelector('[data-icon]'), flag: is_busy('probe_busy'),
        };
        release(new Error('refused'));
        const failure = await first.catch((e) => e.message);
        return { before, during, second, runs, failure, after: label.textContent, disabled: button.disabled, flag: is_busy('probe_busy') };
      });
      assert.deepEqual(result.during, { label: 'Working…', disabled: true, icon: true, flag: true });
      assert.equal(result.second, undefined);
      assert.equal(result.runs, 1);
      assert.equal(result.failure, 'refused');
      assert.equal(result.after, result.before);
      assert.equal(result.disabled, false);
      assert.equal(result.flag, false);
    });
  });
});

describe('popovers', () => {
  test('one of a group at a time; the opening click does not close it; an outside click and Escape do', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.evaluate(async () => {
        const { open_popover } = await import('/src/shared/popover.js');
        for (const id of ['p1', 'p2']) {
          const menu = document.createElement('div');
          menu.id = id;
          menu.className = 'hidden';
          menu.style.position = 'fixed';
          menu.innerText = id;
          document.body.appendChild(menu);
        }
        const opener = document.createElement('button');
        opener.id = 'opener';
        opener.textContent = 'open';
        opener.style.position = 'fixed';
        opener.style.left = '300px';
        opener.style.top = '300px';
        document.body.appendChild(opener);
        opener.addEventListener('click', () => open_popover({ element: document.getElementById('p1'), group: 'g', x: 10, y: 10 }));
        globalThis.open_second = () => open_popover({ element: document.getElementById('p2'), group: 'g', x: 100, y: 10 });
      });
      await page.click('#opener');
      assert.equal(await shown(page, 'p1'), true);
      await page.evaluate(() => globalThis.open_second());
      assert.equal(await shown(page, 'p1'), false);
      assert.equal(await shown(page, 'p2'), true);
      await page.waitForTimeout(10);
      await page.mouse.click(600, 500);
      assert.equal(await shown(page, 'p2'), false);
      await page.click('#opener');
      await page.focus('#p1').catch(() => {});
      await page.evaluate(() => document.getElementById('p1').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
      assert.equal(await shown(page, 'p1'), false);
    });
  });
});

describe('popover placement', () => {
  test('at the pointer, or upwards and leftwards where it would leave the window', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const placed = await page.evaluate(async () => {
        const { open_popover } = await import('/src/shared/popover.js');
        const menu = document.createElement('div');
        menu.className = 'hidden';
        Object.assign(menu.style, { position: 'fixed', width: '160px', height: '200px' });
        document.body.appendChild(menu);
        const at = (x, y) => {
          const popover = open_popover({ element: menu, x, y });
          const box = menu.getBoundingClientRect();
          popover.close();
          return [box.left, box.top];
        };
        return { inside: at(100, 100), corner: at(innerWidth - 10, innerHeight - 10), size: [innerWidth, innerHeight] };
      });
      assert.deepEqual(placed.inside, [100, 100]);
      assert.deepEqual(placed.corner, [placed.size[0] - 10 - 160, placed.size[1] - 10 - 200]);
    });
  });
});

describe('what a lock and an erase forget', () => {
  test('a lock runs the lock forgetters and moves the epoch; an erase runs both kinds', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const result = await page.evaluate(async () => {
        const forget = await import('/src/shared/forget.js');
        const ran = [];
        forget.forget_on_lock(() => ran.push('lock'));
        forget.forget_on_lock(() => { throw new Error('one forgetter fails'); });
        forget.forget_on_erase(() => ran.push('erase'));
        const epoch = forget.lock_epoch();
        forget.forget_for_lock();
        const after_lock = [...ran];
        forget.forget_for_erase();
        return { after_lock, ran, epochs: forget.lock_epoch() - epoch };
      });
      assert.deepEqual(result, { after_lock: ['lock'], ran: ['lock', 'lock', 'erase'], epochs: 2 });
    });
  });
});
