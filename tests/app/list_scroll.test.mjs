// A scrolled list in the real window keeps its place while a person works in it: selecting a row, starring
// one and copying from the detail redraw the list, and the list must neither jump back to its top nor lose
// the selected row from view. Short lists are drawn whole, long ones only near the view; both are tried.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { exportedLogin, programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';

const coreSays = (p, cmd, args) => p.expectOk(cmd, args);

// `count` logins, brought in with one import.
const logins = (count) => Array.from({ length: count }, (_, i) => {
  const n = String(i).padStart(3, '0');
  return { title: `Site ${n}`, username: `user${n}`, password: `pw-${n}-secret` };
});

// The list's scroll position and whether the selected row lies wholly inside the list's view.
const LIST_VIEW = `const list = document.getElementById('entry-list');
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const row = list.querySelector('.entry-item.selected');
  const box = list.getBoundingClientRect();
  const r = row?.getBoundingClientRect();
  return { scrollTop: list.scrollTop, selected: row?.dataset.id ?? null,
    inView: r !== undefined && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5 };`;

// The last row wholly inside the list's view.
const LAST_VISIBLE_ROW = `const list = document.getElementById('entry-list');
  const box = list.getBoundingClientRect();
  const rows = [...list.querySelectorAll('.entry-item')].filter((row) => {
    const r = row.getBoundingClientRect();
    return r.top >= box.top && r.bottom <= box.bottom;
  });
  return rows.at(-1).dataset.id;`;

// Scrolls the list to its end with the wheel, as a person does; answers its scroll position there. The wheel
// scrolls smoothly, so the list is at its end once it has come to rest there. On a busy machine clicks of the
// wheel can be lost on their way to the page, and the list then rests short of its end, still: the wheel turns
// on, as a person's would, until the list rests at its end.
async function wheelToEnd(desk, p) {
  const [x, y] = await desk.pointAt('#entry-list');
  await desk.xdotool('mousemove', String(x), String(y));
  for (let i = 0; i < 4; i += 1) await desk.xdotool('click', '--repeat', '40', '--delay', '5', '5');
  for (let more = 0; ; more += 1) {
    // The wheel's last pixel can come a frame after the list first looks at rest.
    const rest = await p.until(`const l = document.getElementById('entry-list');
      const before = l.scrollTop;
      for (let i = 0; i < 3; i += 1) await new Promise((r) => requestAnimationFrame(r));
      return l.scrollTop === before && l.scrollTop > 0
        && { top: l.scrollTop, atEnd: Math.abs(l.scrollTop + l.clientHeight - l.scrollHeight) < 2 }`, 'the list at rest');
    if (rest.atEnd) return rest.top;
    assert.ok(more < 4, `the list rests at ${rest.top}, short of its end, however far the wheel turns`);
    await desk.xdotool('click', '--repeat', '40', '--delay', '5', '5');
  }
}

// The titles of the rows drawn wholly inside the list's view, top to bottom.
const ROWS_IN_VIEW = `const list = document.getElementById('entry-list');
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const box = list.getBoundingClientRect();
  return [...list.querySelectorAll('.entry-item')].filter((row) => {
    const r = row.getBoundingClientRect();
    return r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
  }).map((row) => row.querySelector('.entry-item-title').textContent);`;

describe('a scrolled list in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 480000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'list-scroll' });
  const { desk } = suite;

  for (const count of [40, 100]) {
    test(`${count} logins: selecting, starring and copying keep the scroll and the selected row in view`, async () => {
      const p = await desk.launch();
      await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
      await coreSays(p, 'import_vault', { data: JSON.stringify({ entries: logins(count).map(exportedLogin) }) });
      await p.js('location.reload(); return true');
      await p.loaded(2);
      await p.until(`return document.querySelectorAll('#entry-list .entry-item').length > 0`, 'the rows');

      await desk.click('#entry-list .entry-item');
      await p.until(`return document.querySelector('#detail-panel .detail-entry') !== null`, 'the first detail');
      const scrolled = await wheelToEnd(desk, p);

      const last = await p.js(LAST_VISIBLE_ROW);
      await desk.click(`#entry-list .entry-item[data-id="${last}"]`);
      await p.until(`return document.getElementById('detail-panel').getAttribute('data-entry-id') === ${JSON.stringify(last)}`,
        'the clicked row\'s detail');
      assert.deepEqual(await p.js(LIST_VIEW), { scrollTop: scrolled, selected: last, inView: true }, 'after selecting');

      await desk.click(`#entry-list .entry-item[data-id="${last}"] .entry-star-btn`);
      await waitFor(async () => (await coreSays(p, 'get_entry', { id: last })).favorite === true, 10000, 'the star');
      assert.deepEqual(await p.js(LIST_VIEW), { scrollTop: scrolled, selected: last, inView: true }, 'after starring');

      await desk.click('#detail-panel .copy-btn[data-kind="password"]');
      await p.until(`return document.getElementById('toast-container').textContent !== ''`, 'the copy\'s toast');
      assert.deepEqual(await p.js(LIST_VIEW), { scrollTop: scrolled, selected: last, inView: true }, 'after copying');
      await desk.screenshot(`${count}-logins-after-copy`);
      assert.deepEqual(await p.problems(), []);
    });
  }
  // 46 logins run past the window's end; the list is scrolled to its end before each change.
  test('a search starts its matches at the top; a sort change and a rename keep the selected row in view', async () => {
    const p = await desk.launch();
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    await coreSays(p, 'import_vault', { data: JSON.stringify({ entries: logins(46).map(exportedLogin) }) });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await p.until(`return document.querySelectorAll('#entry-list .entry-item').length === 46`, 'the rows');

    await wheelToEnd(desk, p);
    await desk.fill('#search-input', 'site 01');
    await p.until(`return document.querySelectorAll('#entry-list .entry-item').length === 10`, 'the matches');
    const matches = await p.js(ROWS_IN_VIEW);
    assert.equal(matches[0], 'Site 010', 'the first match at the top');
    await desk.screenshot('search-after-scrolling');
    await desk.key('ctrl+a', 'BackSpace');
    await p.until(`return document.querySelectorAll('#entry-list .entry-item').length === 46`, 'the whole list again');
    assert.equal((await p.js(ROWS_IN_VIEW))[0], 'Site 000', 'the whole list again from its top');

    // Site 040 is near the end in the order by name, and near the top in the reverse order.
    await wheelToEnd(desk, p);
    const chosen = await p.js(`return [...document.querySelectorAll('#entry-list .entry-item')]
      .find((row) => row.querySelector('.entry-item-title').textContent === 'Site 040').dataset.id`);
    await desk.click(`#entry-list .entry-item[data-id="${chosen}"]`);
    await p.until(`return document.getElementById('detail-panel').getAttribute('data-entry-id') === ${JSON.stringify(chosen)}`, 'its detail');
    await desk.click('.custom-select[data-select="list-sort"] .custom-select-trigger');
    await desk.click('.custom-select[data-select="list-sort"] .custom-select-option[data-value="name_desc"]');
    await p.until(`return document.querySelector('#entry-list .entry-item .entry-item-title').textContent === 'Site 045'`, 'the reverse order');
    assert.ok((await p.js(ROWS_IN_VIEW)).includes('Site 040'), 'the selected row in view after the sort change');

    // Renamed, the selected login sorts near the end of the reverse order: the list follows it there.
    await desk.click('#edit-entry-btn');
    await desk.fill('#entry-title', 'Site 000 renamed');
    await desk.key('Return');
    await p.until(`return document.getElementById('entry-modal').classList.contains('hidden')
      && [...document.querySelectorAll('#entry-list .entry-item-title')].some((title) => title.textContent === 'Site 000 renamed')`,
    'the renamed login listed');
    const shown = await p.js(ROWS_IN_VIEW);
    assert.ok(shown.includes('Site 000 renamed'), `the renamed row in view: ${shown.join(', ')}`);
    assert.equal(await p.js(`return document.querySelector('#entry-list .entry-item.selected .entry-item-title')?.textContent`), 'Site 000 renamed');
    await desk.screenshot('after-rename');
    assert.deepEqual(await p.problems(), []);
  });
});
