// The page in other languages: every text the markup binds shows the language's own text, or
// English where that dictionary has none; the language names stay as they are.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { page_suite, root } from './harness.mjs';

const with_page = page_suite({ before, after });
const read = (code) => JSON.parse(fs.readFileSync(path.join(root, 'ui/i18n', `${code}.json`), 'utf8'));
const english = read('en');

// Every bound element's shown text, with the key and the attribute that bound it.
function bound_texts() {
  const where = {
    'data-i18n': (el) => el.textContent,
    'data-i18n-placeholder': (el) => el.getAttribute('placeholder'),
    'data-i18n-title': (el) => el.getAttribute('title'),
    'data-i18n-aria-label': (el) => el.getAttribute('aria-label'),
    'data-i18n-option': (el) => el.textContent,
    'data-i18n-data-label': (el) => el.getAttribute('data-label'),
  };
  const seen = [];
  for (const [attribute, read_text] of Object.entries(where)) {
    for (const el of document.querySelectorAll(`[${attribute}]`)) {
      seen.push({ attribute, key: el.getAttribute(attribute), english_only: el.hasAttribute('data-i18n-en'), text: read_text(el) });
    }
  }
  return seen;
}

async function page_in(page, code) {
  await page.waitForFunction((c) => document.documentElement.lang === c && document.documentElement.dataset.theme, code);
  return page.evaluate(bound_texts);
}

describe('the page in another language', () => {
  for (const code of ['fr', 'ar', 'it']) {
    test(`${code}: each bound text is the dictionary's, or English where it has none`, async (t) => {
      const dictionary = read(code);
      await with_page(t, { storage: { 'app-locale': code } }, async ({ page }) => {
        const seen = await page_in(page, code);
        assert.ok(seen.length > 100);
        let own = 0;
        for (const { attribute, key, english_only, text } of seen) {
          const expected = english_only ? english[key] : (dictionary[key] ?? english[key]);
          assert.equal(text, expected, `${attribute}="${key}"`);
          if (!english_only && key in dictionary) own += 1;
        }
        if (code === 'ar') assert.equal(own, seen.filter((s) => !s.english_only).length, 'Arabic has its own text for every key');
        if (code === 'fr') {
          // French leaves the language filter's placeholder to English
          assert.ok(!('settings.searchLanguages' in dictionary));
          assert.equal(await page.getAttribute('#locale-search-input', 'placeholder'), english['settings.searchLanguages']);
        }
      });
    });
  }

  test('Italian shows the sort names in English', async (t) => {
    const italian = read('it');
    await with_page(t, { storage: { 'app-locale': 'it' } }, async ({ page }) => {
      await page_in(page, 'it');
      const sort_keys = Object.keys(english).filter((k) => k.startsWith('sort.'));
      assert.equal(sort_keys.length, 7);
      for (const key of sort_keys) assert.ok(!(key in italian), key);
      const shown = await page.evaluate(() => [...document.querySelectorAll('[data-i18n-option^="sort."], [data-i18n^="sort."]')]
        .map((el) => el.textContent));
      assert.ok(shown.length >= 7, `sort names in the markup: ${shown.length}`);
      for (const text of shown) assert.ok(sort_keys.some((k) => english[k] === text), text);
    });
  });

  test('language names stay: English names in the list, each language\'s own name in the native select', async (t) => {
    await with_page(t, { storage: { 'app-locale': 'ja' } }, async ({ page }) => {
      await page_in(page, 'ja');
      const names = await page.evaluate(() => ({
        shown: Object.fromEntries([...document.querySelectorAll('.custom-select[data-select="setting-locale"] .custom-select-option')]
          .map((o) => [o.dataset.value, o.textContent])),
        native: Object.fromEntries([...document.querySelectorAll('#setting-locale option')].map((o) => [o.value, o.textContent])),
      }));
      assert.equal(Object.keys(names.shown).length, 24);
      for (const [code, text] of Object.entries(names.shown)) assert.equal(text, english[`settings.language_${code}`], code);
      assert.equal(names.native.ja, '日本語');
      assert.equal(names.native.de, 'Deutsch');
      assert.equal(names.native.ar, 'العربية');
    });
  });
});
