// Benchmark, run by hand (not part of the test suite): the login list of a vault of 10,000
// logins in headless Chromium with the real core behind the page.
//
//   QUORIX_COMMAND_DRIVER=build/release/tests/tools/command-driver/command-driver \
//     node tests/ui/bench/list_bench.mjs [logins] [repetitions]
//
// It measures, inside the page, the time from the call of the list renderer until the list is
// laid out (script, style and layout; the browser paints the few rows on view after that):
//   - first render: the list drawn from an answer of list_entries not sorted before;
//   - keystroke: one character more in the search box, that is filtering all logins and
//     drawing the rows again: the first one after the list arrived (a reload prepares the
//     lower-cased search texts in a task of its own), the following ones, and for comparison
//     one on records whose search texts were never made.
// Targets: first render under 100 ms, a keystroke within one 16 ms frame.
import { randomUUID } from 'node:crypto';
import { CoreDriver, launch_browser, open_page, start_server, until, wait_for_screen } from '../harness.mjs';

const LOGINS = Number(process.argv[2] ?? 10_000);
const REPETITIONS = Number(process.argv[3] ?? 15);
const PASSWORD = 'Correct-Horse-42';

const WORDS = ['mail', 'bank', 'shop', 'cloud', 'forum', 'games', 'news', 'music', 'travel', 'work'];

function login(i) {
  const word = WORDS[i % WORDS.length];
  return {
    id: randomUUID(), folder_id: null, title: `${word[0].toUpperCase()}${word.slice(1)} account ${i}`,
    username: `person${i}@${word}.example`, password: `pw-${i}`, url: `https://${word}${i}.example.com/login`,
    notes: i % 5 === 0 ? `Recovery questions for ${word} number ${i}` : '', tags: [],
    custom_fields: i % 10 === 0 ? [{ name: 'PIN', value: String(1000 + i), hidden: true }] : [],
    icon: 'globe', favorite: i % 50 === 0, created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z',
    last_used_at: null, position: i,
  };
}

function summary(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (${samples.length} runs)`;
}

const core = new CoreDriver();
const server = await start_server();
const browser = await launch_browser();
try {
  await core.call('create_vault', { request: { password: PASSWORD } });
  const imported = await core.call('import_vault', { data: JSON.stringify({ entries: Array.from({ length: LOGINS }, (_, i) => login(i)) }) });
  const { page } = await open_page(browser, server, { core });
  await page.setViewportSize({ width: 1280, height: 800 });
  await wait_for_screen(page, 'vault-screen');
  await until(() => page.evaluate(async (n) => (await import('/src/frame/state.js')).state.entries.length === n, imported), 60000);

  const figures = await page.evaluate(async ({ repetitions }) => {
    const { state } = await import('/src/frame/state.js');
    const { render_entry_list } = await import('/src/vault/lists.js');
    const { prepare_search } = await import('/src/vault/list_filter.js');
    const list = document.getElementById('entry-list');
    const field = document.getElementById('search-input');
    const laid_out = () => list.lastElementChild?.getBoundingClientRect().height;
    const next_frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const timed = (draw) => {
      const start = performance.now();
      draw();
      laid_out();
      return performance.now() - start;
    };

    const first_render = [];
    const unprepared_keystroke = [];
    const first_keystroke = [];
    const keystrokes = [];
    const typed = ['a', 'ac', 'acc', 'acco', 'accou', 'accoun', 'account', 'account ', 'account 1', 'account 12'];
    // as a reload leaves it: a new array of records that were never sorted nor searched
    const arrive = () => { state.entries = state.entries.map((entry) => ({ ...entry })); };
    for (let r = 0; r < repetitions; r += 1) {
      field.value = '';
      arrive();
      await next_frame();
      first_render.push(timed(render_entry_list));
      await next_frame();
      field.value = typed[0];
      unprepared_keystroke.push(timed(render_entry_list));

      // what a reload does after drawing: the search texts are made in a task of their own, once
      // the frame that shows the list and the tasks waiting on it are done
      field.value = '';
      arrive();
      render_entry_list();
      prepare_search('entries', state.entries);
      await next_frame();
      await new Promise((resolve) => setTimeout(resolve, 0));
      for (const [i, text] of typed.entries()) {
        field.value = text;
        const ms = timed(render_entry_list);
        (i === 0 ? first_keystroke : keystrokes).push(ms);
        await next_frame();
      }
    }
    return {
      first_render, unprepared_keystroke, first_keystroke, keystrokes,
      rows_in_document: list.querySelectorAll('.entry-item').length,
    };
  }, { repetitions: REPETITIONS });

  console.log(`${imported} logins, Chromium ${browser.version()}, window 1280 x 800`);
  console.log(`first render (name A–Z):          ${summary(figures.first_render)}`);
  console.log(`first keystroke after a reload:  ${summary(figures.first_keystroke)}`);
  console.log(`following keystrokes:            ${summary(figures.keystrokes)}`);
  console.log(`keystroke on unprepared records: ${summary(figures.unprepared_keystroke)}`);
  console.log(`rows in the document after the last keystroke: ${figures.rows_in_document}`);
} finally {
  await browser.close();
  await server.close();
  await core.stop();
}
