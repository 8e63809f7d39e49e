// What the note views cost at the core's size limit (524,288 bytes of content), in Debian's
// headless Chromium: the markdown subset built for a note of prose and of hostile runs (every
// character a marker), laying the built view out, and one find of a frequent letter.
//
//   node tests/bench/note_views_bench.mjs
//
// Each figure is the median of five runs, in milliseconds.
import { launch_browser, open_page, start_server } from '../ui/harness.mjs';

const server = await start_server(null);
const browser = await launch_browser();
const { page, context } = await open_page(browser, server, {});
try {
  const figures = await page.evaluate(async () => {
    const { render_markdown_subset } = await import('/src/items/markdown.js');
    const { mark_note_matches } = await import('/src/items/note_find.js');
    const LIMIT = 524_288;
    const fill = (unit) => unit.repeat(Math.ceil(LIMIT / unit.length)).slice(0, LIMIT);
    const texts = {
      prose: fill('# Heading\nSome **bold** text and *em* with `code` and [a link](https://example.com/x) here.\n'),
      stars: fill('*'),
      brackets: fill('['),
      'refused links': fill('[a](https://[ '),
      headings: fill('### x\n'),
    };
    const median = (run) => {
      const times = [];
      for (let i = 0; i < 5; i += 1) {
        const start = performance.now();
        run();
        times.push(performance.now() - start);
      }
      return Math.round(times.sort((a, b) => a - b)[2]);
    };
    const out = {};
    for (const [name, text] of Object.entries(texts)) {
      out[`markdown build, ${name}`] = median(() => document.createElement('div').append(render_markdown_subset(text)));
    }
    const box = document.body.appendChild(document.createElement('div'));
    out['markdown build and layout, prose'] = median(() => {
      box.replaceChildren(render_markdown_subset(texts.prose));
      box.getBoundingClientRect();
    });
    const input = document.createElement('input');
    input.value = 'e';
    const parts = {
      input, count: document.createElement('span'), prev: document.createElement('button'),
      next: document.createElement('button'), content: box,
    };
    out['find "e" in prose, marks and layout'] = median(() => {
      mark_note_matches(texts.prose, 0, parts);
      box.getBoundingClientRect();
    });
    out['matches of "e"'] = box.querySelectorAll('mark').length;
    return out;
  });
  for (const [name, value] of Object.entries(figures)) console.log(`${name.padEnd(40)} ${value}`);
} finally {
  await context.close();
  await browser.close();
  await server.close();
}
