// The page frame in headless Chromium: start-up, themes and densities, localisation, the
// host bridge and the rule that vault text is only ever shown as text.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { page_suite, root, shown_screen, wait_for_screen } from './harness.mjs';

const with_page = page_suite({
  before, after,
  bundle_options: { extra_dictionaries: { de: path.join(root, 'tests/ui/fixtures/de-partial.json') } },
});

const STRONG_PASSWORD = 'Correct-Horse-42';

describe('start-up with the real core', () => {
  test('asks for the icons, then whether a vault is open, then whether one exists', async (t) => {
    await with_page(t, { core: true }, async ({ page, invocations }) => {
      await wait_for_screen(page, 'onboarding-screen');
      const order = invocations.map((i) => i.cmd);
      const at = (cmd) => order.indexOf(cmd);
      assert.ok(at('list_available_icons') >= 0, `calls: ${order}`);
      assert.ok(at('list_available_icons') < at('is_unlocked'), `calls: ${order}`);
      assert.ok(at('is_unlocked') < at('vault_exists'), `calls: ${order}`);
      for (const i of invocations) assert.deepEqual(i.args, {}, `${i.cmd} takes no arguments`);
    });
  });

  const first_screens = [
    { name: 'no vault, onboarding not done', screen: 'onboarding-screen' },
    { name: 'no vault, onboarding done', storage: { quorix_onboarding_done: 'true' }, screen: 'setup-screen' },
    { name: 'a vault, locked', prepare: async (core) => { await core.call('create_vault', { request: { password: STRONG_PASSWORD } }); await core.call('lock'); }, screen: 'unlock-screen' },
    { name: 'a vault still open', prepare: (core) => core.call('create_vault', { request: { password: STRONG_PASSWORD } }), screen: 'vault-screen' },
  ];
  for (const c of first_screens) {
    test(`first screen: ${c.name}`, async (t) => {
      await with_page(t, { core: true, prepare: c.prepare, storage: c.storage }, async ({ page }) => {
        await wait_for_screen(page, c.screen);
        assert.deepEqual(await shown_screen(page), [c.screen]);
        if (c.screen === 'vault-screen') {
          const last = await page.evaluate(() => localStorage.getItem('quorix_last_unlock'));
          assert.match(last, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
        }
      });
    });
  }

  test('the vault\'s theme, density and reduced motion apply when a vault is open', async (t) => {
    const prepare = async (core) => {
      await core.call('create_vault', { request: { password: STRONG_PASSWORD } });
      await core.call('update_settings', { request: { theme: 'nord', density: 'compact', reduced_motion: true } });
    };
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      await page.waitForFunction(() => getComputedStyle(document.body).backgroundColor === 'rgb(46, 52, 64)', null, { timeout: 3000 })
        .catch(() => {});
      const look = await page.evaluate(() => {
        const rootStyle = getComputedStyle(document.documentElement);
        return {
          theme: document.documentElement.dataset.theme,
          density: document.documentElement.dataset.density,
          motion: document.documentElement.dataset.reducedMotion,
          bg: rootStyle.getPropertyValue('--bg-deep').trim(),
          pad: rootStyle.getPropertyValue('--pad-card').trim(),
          body_bg: getComputedStyle(document.body).backgroundColor,
        };
      });
      assert.deepEqual(look, {
        theme: 'nord', density: 'compact', motion: 'true', bg: '#2e3440', pad: '24px 28px', body_bg: 'rgb(46, 52, 64)',
      });
    });
  });

  test('a theme and density the page does not know fall back to dark and the defaults', async (t) => {
    const prepare = async (core) => {
      await core.call('create_vault', { request: { password: STRONG_PASSWORD } });
      await core.call('update_settings', { request: { theme: 'plaid', density: 'roomy' } });
    };
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      const look = await page.evaluate(() => {
        const s = getComputedStyle(document.documentElement);
        const v = (p) => s.getPropertyValue(p).trim();
        return { theme: document.documentElement.dataset.theme, bg: v('--bg-deep'), pad: v('--pad-card'), header: v('--header-pad') };
      });
      assert.deepEqual(look, { theme: 'plaid', bg: '#0f0f12', pad: '', header: '14px 24px' });
    });
  });
});

describe('without an open vault', () => {
  test('the page is dark and comfortable whatever the locked vault says', async (t) => {
    const prepare = async (core) => {
      await core.call('create_vault', { request: { password: STRONG_PASSWORD } });
      await core.call('update_settings', { request: { theme: 'light', density: 'spacious' } });
      await core.call('lock');
    };
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await wait_for_screen(page, 'unlock-screen');
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      const attrs = await page.evaluate(() => ({ ...document.documentElement.dataset }));
      assert.deepEqual(attrs, { theme: 'dark', density: 'comfortable', reducedMotion: 'false' });
    });
  });

  test('when the core cannot answer, start-up stops on the unlock screen', async (t) => {
    await with_page(t, {}, async ({ page, invocations }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
      await page.waitForTimeout(100);
      assert.deepEqual(await shown_screen(page), ['unlock-screen']);
      assert.deepEqual(invocations.map((i) => i.cmd), ['list_available_icons', 'get_settings', 'is_unlocked']);
    });
  });
});

// The fifteen colour properties of each theme, in the order
// bg-deep, bg-main, bg-elevated, bg-hover, border, border-focus, text, text-muted, accent,
// accent-hover, accent-text, success, danger, warning, shadow.
const THEMES = {
  dark: ['#0f0f12', '#16161a', '#1c1c21', '#25252b', 'rgba(255, 255, 255, 0.08)', 'rgba(94, 179, 246, 0.6)', '#ededef', '#8b8b92', '#5eb3f6', '#4a9ee8', '#0a0a0c', '#3dd9a0', '#f07178', '#e6b450', '0 8px 32px rgba(0, 0, 0, 0.35)'],
  light: ['#f5f5f7', '#ffffff', '#ffffff', '#f0f0f2', 'rgba(0, 0, 0, 0.1)', 'rgba(94, 179, 246, 0.7)', '#1c1c1e', '#6b6b70', '#006ce2', '#0056b3', '#ffffff', '#207b37', '#ff3b30', '#a05e00', '0 8px 32px rgba(0, 0, 0, 0.12)'],
  'high-contrast': ['#000000', '#0a0a0a', '#141414', '#1e1e1e', 'rgba(255, 255, 255, 0.2)', '#00ff00', '#ffffff', '#b0b0b0', '#00ff00', '#00cc00', '#000000', '#00ff00', '#ff4444', '#ffff00', '0 0 0 2px rgba(255, 255, 255, 0.2)'],
  nord: ['#2e3440', '#3b4252', '#434c5e', '#4c566a', 'rgba(216, 222, 233, 0.12)', 'rgba(136, 192, 208, 0.6)', '#eceff4', '#d8dee9', '#91c5d3', '#81a1c1', '#2e3440', '#d2e0c7', '#bf616a', '#eccd8e', '0 8px 32px rgba(0, 0, 0, 0.3)'],
  'solarized-dark': ['#002b36', '#073642', '#094d5c', '#0d5c6e', 'rgba(131, 148, 150, 0.2)', 'rgba(38, 139, 210, 0.6)', '#aab6b7', '#a8b6bc', '#66b0e3', '#2aa198', '#002b36', '#bbd700', '#dc322f', '#e8b000', '0 8px 32px rgba(0, 0, 0, 0.4)'],
  'solarized-light': ['#fdf6e3', '#eee8d5', '#fdf6e3', '#e8e0c8', 'rgba(101, 123, 131, 0.25)', 'rgba(38, 139, 210, 0.6)', '#52676d', '#5c6b6d', '#1d699e', '#2aa198', '#fdf6e3', '#596700', '#dc322f', '#7c5e00', '0 8px 32px rgba(0, 0, 0, 0.1)'],
  midnight: ['#0d1117', '#161b22', '#21262d', '#30363d', 'rgba(48, 54, 61, 0.8)', 'rgba(88, 166, 255, 0.5)', '#e6edf3', '#8b949e', '#58a6ff', '#79c0ff', '#0d1117', '#59c668', '#f85149', '#d29922', '0 8px 32px rgba(0, 0, 0, 0.5)'],
  sepia: ['#f4ecd8', '#faf6f0', '#fdfcfa', '#ede6d9', 'rgba(127, 101, 69, 0.2)', 'rgba(175, 95, 0, 0.5)', '#5c4b37', '#7b654b', '#a55808', '#a85a09', '#faf6f0', '#477229', '#c53030', '#905f18', '0 8px 32px rgba(92, 75, 55, 0.15)'],
};
const THEME_PROPS = ['--bg-deep', '--bg-main', '--bg-elevated', '--bg-hover', '--border', '--border-focus', '--text',
  '--text-muted', '--accent', '--accent-hover', '--accent-text', '--success', '--danger', '--warning', '--shadow'];

// compact, comfortable, spacious, and what applies with no density ('' = unset)
const DENSITIES = {
  '--pad-card': ['24px 28px', '40px 36px', '48px 44px', ''],
  '--pad-field': ['10px 12px', '12px 14px', '16px 18px', ''],
  '--pad-btn': ['7px 12px', '9px 16px', '12px 20px', ''],
  '--entry-pad': ['10px 14px', '14px 18px', '20px 24px', ''],
  '--entry-item-gap': ['4px', '6px', '10px', '6px'],
  '--sidebar-width': ['180px', '200px', '220px', ''],
  '--sidebar-width-collapsed': ['56px', '60px', '64px', ''],
  '--sidebar-pad': ['16px 14px', '20px 16px', '24px 20px', ''],
  '--sidebar-item-pad': ['8px 10px', '11px 12px', '14px 14px', ''],
  '--sidebar-item-gap': ['2px', '2px', '4px', ''],
  '--header-pad': ['10px 18px', '14px 24px', '18px 28px', '14px 24px'],
  '--header-gap': ['8px', '10px', '12px', '10px'],
  '--header-btn-size': ['32px', '36px', '40px', '36px'],
  '--list-pad': ['12px 18px', '16px 24px', '20px 28px', '16px 24px'],
  '--search-pad': ['12px 18px', '16px 24px', '20px 28px', '16px 24px'],
  '--search-input-pad': ['8px 12px', '11px 16px', '14px 18px', '11px 16px'],
  '--detail-pad': ['18px', '24px', '28px', ''],
  '--detail-field-gap': ['12px', '18px', '22px', ''],
  '--detail-value-pad': ['10px 12px', '12px 14px', '14px 18px', '12px 14px'],
  '--detail-header-margin': ['14px', '20px', '24px', '20px'],
  '--detail-btn-pad': ['7px 12px', '9px 16px', '10px 18px', ''],
  '--modal-field-margin': ['14px', '18px', '22px', '18px'],
  '--modal-actions-margin': ['20px', '28px', '32px', '28px'],
  '--modal-actions-gap': ['10px', '12px', '14px', '12px'],
};

describe('themes and densities', () => {
  test('each theme sets its fifteen colour properties', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const seen = await page.evaluate(({ themes, props }) => {
        const out = {};
        for (const theme of themes) {
          document.documentElement.setAttribute('data-theme', theme);
          const s = getComputedStyle(document.documentElement);
          out[theme] = props.map((p) => s.getPropertyValue(p).trim());
        }
        return out;
      }, { themes: Object.keys(THEMES), props: THEME_PROPS });
      assert.deepEqual(seen, THEMES);
    });
  });

  test('each density sets its spacing, and no density leaves only the defaults', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const seen = await page.evaluate((props) => {
        const out = {};
        for (const density of ['compact', 'comfortable', 'spacious', null]) {
          if (density) document.documentElement.setAttribute('data-density', density);
          else document.documentElement.removeAttribute('data-density');
          const s = getComputedStyle(document.documentElement);
          for (const p of props) (out[p] ??= []).push(s.getPropertyValue(p).trim());
        }
        return out;
      }, Object.keys(DENSITIES));
      assert.deepEqual(seen, DENSITIES);
    });
  });

  test('reduced motion cuts animations and transitions', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const durations = await page.evaluate(() => {
        const toast = document.getElementById('toast-container');
        const before = getComputedStyle(toast).transitionDuration;
        document.documentElement.setAttribute('data-reduced-motion', 'true');
        return [before, getComputedStyle(toast).transitionDuration];
      });
      assert.equal(durations[0].split(',')[0].trim(), '0.25s');
      assert.ok(durations[1].split(',').every((d) => d.trim() === '1e-05s' || d.trim() === '0.00001s'), durations[1]);
    });
  });
});

describe('fonts and layout', () => {
  test('the two families come from the page\'s own fonts under the content policy', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      const seen = await page.evaluate(async () => {
        const faces = ['400 15px "DM Sans"', '500 15px "DM Sans"', '600 15px "DM Sans"', '700 15px "DM Sans"',
          '400 15px "JetBrains Mono"', '500 15px "JetBrains Mono"'];
        const loaded = {};
        for (const face of faces) {
          const found = await document.fonts.load(face, 'Quorix ąę');
          loaded[face] = found.length > 0 && found.every((f) => f.status === 'loaded') && document.fonts.check(face, 'Quorix ąę');
        }
        await document.fonts.ready;
        return {
          loaded,
          body: getComputedStyle(document.body).fontFamily,
          password: getComputedStyle(document.getElementById('master-password')).fontFamily,
          elsewhere: performance.getEntriesByType('resource').map((e) => e.name).filter((u) => !u.startsWith(location.origin)),
        };
      });
      assert.ok(Object.values(seen.loaded).every(Boolean), JSON.stringify(seen.loaded));
      assert.match(seen.body, /^"DM Sans"/);
      assert.match(seen.password, /^"JetBrains Mono"/);
      assert.deepEqual(seen.elsewhere, [], 'nothing is fetched from anywhere but the page\'s own origin');
    });
  });

  test('at 800 x 600 the header keeps every button whole, the list has room, a text field shows its focus ring', async (t) => {
    const prepare = (core) => core.call('create_vault', { request: { password: STRONG_PASSWORD } });
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await page.setViewportSize({ width: 800, height: 600 });
      await wait_for_screen(page, 'vault-screen');
      // the notes section's two header buttons, with labels as long as some languages have them
      await page.evaluate(() => {
        for (const id of ['add-textfile-btn', 'import-textfile-btn']) document.getElementById(id).style.display = '';
        document.querySelector('#import-textfile-btn [data-i18n]').textContent = 'Aus einer Datei importieren';
      });
      const layout = await page.evaluate(() => {
        const header = document.getElementById('vault-header').getBoundingClientRect();
        const cut = [...document.querySelectorAll('#vault-header .btn')].filter((b) => b.style.display !== 'none').filter((b) => {
          const r = b.getBoundingClientRect();
          return r.left < 0 || r.right > innerWidth || r.top < header.top || r.bottom > header.bottom || b.scrollWidth > b.clientWidth;
        }).map((b) => b.id);
        return {
          cut,
          overflow: getComputedStyle(document.querySelector('.header-actions')).overflow,
          list: document.getElementById('main-content').getBoundingClientRect().width,
          detail: document.getElementById('detail-panel').getBoundingClientRect().width,
        };
      });
      assert.deepEqual(layout.cut, []);
      assert.equal(layout.overflow, 'visible');
      assert.ok(layout.list >= 300, `list column ${layout.list} px`);
      assert.ok(layout.detail >= 240, `detail panel ${layout.detail} px`);

      await page.focus('#search-input');
      assert.deepEqual(await page.evaluate(() => {
        const s = getComputedStyle(document.getElementById('search-input'));
        return [s.outlineStyle, s.outlineWidth, s.outlineOffset];
      }), ['solid', '2px', '2px']);
    });
  });
});

describe('localisation', () => {
  const texts = (page) => page.evaluate(() => ({
    lang: document.documentElement.lang,
    subtitle: document.querySelector('#unlock-screen .subtitle').textContent,
    button: document.getElementById('unlock-btn').textContent,
    forgot: document.getElementById('forgot-password-btn').textContent,
    add_entry: document.querySelector('#add-entry-btn [data-i18n]').textContent,
    security_title: document.getElementById('security-btn').title,
  }));

  test('choosing a language changes the texts at once; a missing key shows English, then the key', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      assert.equal((await texts(page)).subtitle, 'Enter your master password to unlock');
      await page.evaluate(() => {
        const probe = document.createElement('span');
        probe.id = 'probe';
        probe.setAttribute('data-i18n', 'nowhere.toBeFound');
        document.body.appendChild(probe);
        const select = document.getElementById('setting-locale');
        select.value = 'de';
        select.dispatchEvent(new Event('change'));
      });
      assert.deepEqual(await texts(page), {
        lang: 'de',
        subtitle: 'Gib dein Master-Passwort ein, um zu entsperren',
        button: 'Entsperren',
        forgot: 'Forgot password?',
        add_entry: 'Eintrag hinzufügen',
        security_title: 'Security & encryption',
      });
      assert.equal(await page.textContent('#probe'), 'nowhere.toBeFound');
      assert.equal(await page.evaluate(() => localStorage.getItem('app-locale')), 'de');

      await page.reload();
      await page.waitForFunction(() => document.documentElement.lang === 'de');
      assert.equal((await texts(page)).button, 'Entsperren');
    });
  });

  test('a stored language shows its own dictionary', async (t) => {
    await with_page(t, { storage: { 'app-locale': 'fr' } }, async ({ page }) => {
      await page.waitForFunction(() => document.documentElement.lang === 'fr');
      const seen = await texts(page);
      assert.equal(seen.subtitle, 'Saisissez votre mot de passe principal pour déverrouiller');
      assert.equal(seen.add_entry, 'Ajouter une entrée');
    });
  });

  const browser_languages = [
    { locale: 'de-AT', stored: null, lang: 'de' },
    { locale: 'de-DE', stored: 'xx', lang: 'de' },
    { locale: 'pt-BR', stored: null, lang: 'pt' },
    { locale: 'en-ZA', stored: null, lang: 'en' },
    { locale: 'de-DE', stored: 'sv', lang: 'sv' },
  ];
  for (const c of browser_languages) {
    test(`browser language ${c.locale} with stored ${c.stored} gives ${c.lang}`, async (t) => {
      const storage = c.stored ? { 'app-locale': c.stored } : {};
      await with_page(t, { locale: c.locale, storage }, async ({ page }) => {
        await page.waitForFunction(() => document.documentElement.dataset.theme);
        assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang);
      });
    });
  }

  test('an unknown choice is never stored', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.evaluate(() => {
        const select = document.getElementById('setting-locale');
        const option = document.createElement('option');
        option.value = 'xx';
        select.appendChild(option);
        select.value = 'xx';
        select.dispatchEvent(new Event('change'));
      });
      assert.equal(await page.evaluate(() => localStorage.getItem('app-locale')), null);
    });
  });
});

describe('host bridge', () => {
  test('a close request ends the program through exit_app', async (t) => {
    await with_page(t, {}, async ({ page, invocations }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      const handlers = await page.evaluate(() => globalThis.__quorixTest.emit('window://close-requested', null));
      assert.equal(handlers, 1);
      await page.waitForTimeout(50);
      assert.deepEqual(invocations.filter((i) => i.cmd === 'exit_app'), [{ cmd: 'exit_app', args: {} }]);
    });
  });

  test('a failure reaches the caller as its text; only a leading "Error:" is dropped for display', async (t) => {
    await with_page(t, { core: true }, async ({ page }) => {
      const seen = await page.evaluate(async () => {
        const core = await import('/src/frame/command_client.js');
        const out = {};
        try { await core.unlock('whatever'); } catch (e) { out.unlock = [e instanceof Error, e.message]; }
        try { await core.get_entry('00000000-0000-4000-8000-000000000000'); } catch (e) { out.locked = e.message; }
        out.stripped = ['Error: boom', 'error:  boom', 'ERROR boom', 'Vault is locked', 'Serialization error: x']
          .map((m) => core.failure_text(new Error(m)));
        out.uuid = ['0f8fad5b-d9cb-469f-a165-70867728950e', '0F8FAD5B-D9CB-469F-A165-70867728950E',
          '0f8fad5b-d9cb-669f-a165-70867728950e', '0f8fad5b-d9cb-469f-c165-70867728950e', 'notes', null]
          .map((v) => core.is_uuid(v));
        return out;
      });
      assert.deepEqual(seen.unlock, [true, 'Not implemented: No vault found. Create one first.']);
      assert.equal(seen.locked, 'Vault is locked');
      assert.deepEqual(seen.stripped, ['boom', 'boom', 'boom', 'Vault is locked', 'Serialization error: x']);
      assert.deepEqual(seen.uuid, [true, true, false, false, false, false]);
    });
  });

  test('the client leaves absent fields out and sends folder_id only when it is an id', async (t) => {
    await with_page(t, {}, async ({ page, invocations }) => {
      await page.evaluate(async () => {
        const core = await import('/src/frame/command_client.js');
        const quiet = (p) => p.catch(() => {});
        await quiet(core.add_entry({ title: 't', username: undefined, folder_id: 'notes' }));
        await quiet(core.add_entry({ title: 't', folder_id: '0f8fad5b-d9cb-469f-a165-70867728950e' }));
        await quiet(core.set_view_password('secret1', 'secret1'));
        await quiet(core.export_vault());
        await quiet(core.export_vault({ redact_passwords: false }));
        await quiet(core.generate_password());
      });
      const sent = invocations.filter((i) => ['add_entry', 'set_view_password', 'export_vault', 'generate_password'].includes(i.cmd));
      assert.deepEqual(sent, [
        { cmd: 'add_entry', args: { request: { title: 't' } } },
        { cmd: 'add_entry', args: { request: { title: 't', folder_id: '0f8fad5b-d9cb-469f-a165-70867728950e' } } },
        { cmd: 'set_view_password', args: { request: { current_password: null, new_password: 'secret1', confirm_password: 'secret1' } } },
        { cmd: 'export_vault', args: {} },
        { cmd: 'export_vault', args: { request: { redact_passwords: false } } },
        { cmd: 'generate_password', args: { request: {} } },
      ]);
    });
  });
});

describe('vault text is shown as text', () => {
  const HOSTILE = [
    '<img src=x onerror="globalThis.__pwned = 1">',
    '"><svg onload="globalThis.__pwned = 2">',
    "'><script>globalThis.__pwned = 3</script>",
    '&lt;b&gt;not bold&lt;/b&gt;',
  ];

  test('titles holding markup come back from the core and show as the same text', async (t) => {
    const prepare = async (core) => {
      await core.call('create_vault', { request: { password: STRONG_PASSWORD } });
    };
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      const seen = await page.evaluate(async (titles) => {
        const core = await import('/src/frame/command_client.js');
        const { el } = await import('/src/frame/dom.js');
        const { show_toast } = await import('/src/shared/toast.js');
        for (const title of titles) await core.add_entry({ title });
        const { entries } = await core.list_entries();
        const list = document.getElementById('entry-list');
        list.replaceChildren();
        for (const e of entries) list.appendChild(el('div', { class: 'entry-item', 'data-id': e.id, title: e.title }, e.title));
        show_toast(entries[0].title, 'error');
        await new Promise((r) => setTimeout(r, 100));
        return {
          shown: [...list.children].map((row) => row.textContent),
          titles: [...list.children].map((row) => row.getAttribute('title')),
          toast: document.getElementById('toast-container').textContent,
          injected: document.querySelectorAll('#entry-list .entry-item *, #toast-container *').length,
          pwned: globalThis.__pwned ?? null,
        };
      }, HOSTILE);
      assert.deepEqual(seen, { shown: HOSTILE, titles: HOSTILE, toast: HOSTILE[0], injected: 0, pwned: null });
    });
  });

  test('escape_html keeps a text whole inside quoted attributes and element content', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const seen = await page.evaluate(async (titles) => {
        const { escape_html } = await import('/src/frame/text.js');
        const holder = document.createElement('template');
        return titles.map((title) => {
          holder.innerHTML = `<a title="${escape_html(title)}" data-x='${escape_html(title)}'>${escape_html(title)}</a>`;
          const a = holder.content.firstElementChild;
          return [holder.content.childElementCount, a.getAttribute('title'), a.dataset.x, a.textContent];
        });
      }, HOSTILE);
      assert.deepEqual(seen, HOSTILE.map((title) => [1, title, title, title]));
      assert.deepEqual(await page.evaluate(async () => {
        const { escape_html } = await import('/src/frame/text.js');
        return [escape_html(undefined), escape_html(null), escape_html('')];
      }), ['', '', '']);
    });
  });

  test('the element helper refuses handler attributes', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const message = await page.evaluate(async () => {
        const { el } = await import('/src/frame/dom.js');
        try { el('div', { onclick: 'globalThis.__pwned = 4' }); return 'built'; } catch (e) { return e.message; }
      });
      assert.match(message, /Refusing to set onclick/);
    });
  });

  test('a redraw gives the focus to the replacement of the control that had it', async (t) => {
    // Each drawing: the star, Reveal (or Hide), code rows (a row's Copy and, unless used, its "mark used"),
    // and Delete.
    // focus: the control focused before the redraw; drawn: the new drawing; then: where the focus is after.
    const cases = [
      { name: 'the same id', focus: '#star', drawn: { rows: [0, 1] }, then: '#star' },
      { name: 'the same data attributes, closest in classes', focus: '.mark[data-idx="0"]', drawn: { rows: [0, 1], used: [0] },
        then: '.copy[data-idx="0"]' },
      { name: 'the control gone with its row: the next one still there', focus: '.mark[data-idx="0"]', drawn: { rows: [1] },
        then: '.copy[data-idx="1"]' },
      { name: 'the last control gone: the nearest before it', focus: '.delete', drawn: { rows: [0, 1], no_delete: true },
        then: '.mark[data-idx="1"]' },
      { name: 'an id gone: the control drawn alike', focus: '#reveal', drawn: { rows: [0, 1], reveal: 'hide' }, then: '#hide' },
      { name: 'the focus outside the redrawn part stays', focus: '#outside', drawn: { rows: [] }, then: '#outside' },
    ];
    await with_page(t, {}, async ({ page }) => {
      const seen = await page.evaluate(async (all) => {
        const { el } = await import('/src/frame/dom.js');
        const { replace_keeping_focus } = await import('/src/frame/focus_replacement.js');
        const drawing = ({ rows, used = [], no_delete = false, reveal = 'reveal' }) => [
          el('button', { id: 'star', class: 'btn star' }),
          el('button', { id: reveal, class: 'btn btn-icon-only' }),
          ...rows.map((i) => el('div', { 'data-idx': i },
            el('button', { class: 'btn copy', 'data-idx': i }),
            used.includes(i) ? null : el('button', { class: 'btn mark', 'data-idx': i }))),
          no_delete ? null : el('button', { class: 'btn delete' }),
        ];
        const found = (parent, selector) => document.getElementById('outside').matches(selector)
          ? document.getElementById('outside') : parent.querySelector(selector);
        const answers = [];
        for (const c of all) {
          document.getElementById('probe')?.remove();
          document.getElementById('outside')?.remove();
          const parent = el('div', { id: 'probe' }, drawing({ rows: [0, 1] }));
          document.body.append(el('button', { id: 'outside' }), parent);
          const before = found(parent, c.focus);
          before.focus();
          replace_keeping_focus(parent, ...drawing(c.drawn));
          const expected = found(parent, c.then);
          answers.push({ name: c.name, on_expected: document.activeElement === expected,
            replaced: c.then === '#outside' || document.activeElement !== before });
        }
        return answers;
      }, cases);
      for (const answer of seen) assert.deepEqual(answer, { name: answer.name, on_expected: true, replaced: true });
    });
  });

  test('the page\'s own sources build no markup from text and carry no inline script', () => {
    const sources = fs.readdirSync(path.join(root, 'ui/src')).filter((f) => f.endsWith('.js'));
    for (const file of sources) {
      const text = fs.readFileSync(path.join(root, 'ui/src', file), 'utf8');
      assert.doesNotMatch(text, /\.(innerHTML|outerHTML)\b|insertAdjacentHTML|document\.write|\beval\(|new Function\(/, file);
    }
    const html = fs.readFileSync(path.join(root, 'ui/index.html'), 'utf8');
    assert.doesNotMatch(html, /<script(?![^>]*\bsrc=)[^>]*>/i, 'inline script');
    assert.doesNotMatch(html, /\son[a-z]+\s*=/i, 'inline handler');
    assert.doesNotMatch(html, /\sstyle\s*=/i, 'inline style');
  });
});
