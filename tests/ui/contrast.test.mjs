// Contrast of the colour pairs that must stay readable in every theme, computed from the style
// sheet itself: the theme blocks give each theme's custom properties, the rules give which of
// them a pair uses. WCAG's relative luminance and contrast ratio; AA for text is 4.5:1.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { root } from './harness.mjs';

const THEMES = ['dark', 'light', 'high-contrast', 'nord', 'solarized-dark', 'solarized-light', 'midnight', 'sepia'];
const AA = 4.5;

const css = fs.readFileSync(path.join(root, 'ui/assets/app.css'), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '');

// Every innermost `selectors { declarations }` block, in order; a statement before it (an
// @import) is not part of its selectors.
const blocks = [...css.matchAll(/([^{};]+)\{([^{}]*)\}/g)].map(([, selectors, body]) => ({
  selectors: selectors.split(',').map((s) => s.trim().replace(/\s+/g, ' ')),
  declarations: [...body.matchAll(/([\w-]+)\s*:\s*([^;]+)/g)].map(([, name, value]) => [name, value.trim()]),
}));

// A theme's custom properties: what applies to the bare root, then the theme's own block.
function theme_properties(theme) {
  const properties = new Map();
  const apply = (selector) => {
    for (const block of blocks) {
      if (!block.selectors.includes(selector)) continue;
      for (const [name, value] of block.declarations) if (name.startsWith('--')) properties.set(name, value);
    }
  };
  apply(':root');
  apply(`:root[data-theme="${theme}"]`);
  return properties;
}

// The last value the rule for exactly this selector gives the property.
function rule_value(selector, property) {
  let found;
  for (const block of blocks) {
    if (!block.selectors.includes(selector)) continue;
    for (const [name, value] of block.declarations) if (name === property) found = value;
  }
  assert.ok(found, `no ${property} for ${selector}`);
  return found;
}

// Colours the theme blocks use: #rrggbb, rgb()/rgba(), and var() references to other properties.
function resolve(value, properties, depth = 0) {
  assert.ok(depth < 10, `var() loop at ${value}`);
  const v = value.trim();
  const reference = v.match(/^var\(\s*(--[\w-]+)\s*(?:,\s*(.+))?\)$/);
  if (reference) {
    const target = properties.get(reference[1]) ?? reference[2];
    assert.ok(target, `undefined ${reference[1]}`);
    return resolve(target, properties, depth + 1);
  }
  const hex = v.match(/^#([0-9a-f]{6})$/i);
  if (hex) return { rgb: [0, 2, 4].map((i) => parseInt(hex[1].slice(i, i + 2), 16)), alpha: 1 };
  const functional = v.match(/^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+))?\s*\)$/);
  if (functional) return { rgb: functional.slice(1, 4).map(Number), alpha: functional[4] === undefined ? 1 : Number(functional[4]) };
  throw new Error(`cannot read the colour ${v}`);
}

const over = (top, under) => top.rgb.map((c, i) => c * top.alpha + under[i] * (1 - top.alpha));

function luminance(rgb) {
  const [r, g, b] = rgb.map((c) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// Each pair: the foreground and the background a rule puts it on, and, for a see-through
// background, the property of what lies under it.
const PAIRS = [
  { what: 'error line text', fg: ['.error', 'color'], bg: ['.error', 'background'], under: '--bg-elevated' },
  { what: 'danger button text', fg: ['.btn-danger', 'color'], bg: ['.btn-danger', 'background'] },
  { what: 'error toast text', fg: ['.toast-container.toast-error', 'color'], bg: ['.toast-container.toast-error', 'background'] },
  { what: 'inactive onboarding dot', fg: ['.onboarding-dot', 'background'], bg: ['.onboarding-screen', 'background'] },
];

for (const pair of PAIRS) {
  test(`${pair.what} reaches ${AA}:1 in every theme`, () => {
    const figures = {};
    for (const theme of THEMES) {
      const properties = theme_properties(theme);
      let background = resolve(rule_value(...pair.bg), properties);
      if (pair.under) background = { rgb: over(background, resolve(`var(${pair.under})`, properties).rgb), alpha: 1 };
      assert.equal(background.alpha, 1, `${pair.what}: the background is opaque in ${theme}`);
      const foreground = over(resolve(rule_value(...pair.fg), properties), background.rgb);
      figures[theme] = Number(contrast(foreground, background.rgb).toFixed(2));
    }
    const below = Object.entries(figures).filter(([, ratio]) => ratio < AA);
    assert.deepEqual(below, [], `${pair.what}: ${JSON.stringify(figures)}`);
  });
}

// The focus ring is drawn on whatever lies under a control: the window, a panel, a dialog or a hovered row.
test('the focus ring reaches 3:1 on every background of every theme', () => {
  const below = [];
  for (const theme of THEMES) {
    const properties = theme_properties(theme);
    const ring = resolve('var(--focus-ring)', properties);
    assert.equal(ring.alpha, 1, `the ring is opaque in ${theme}`);
    for (const background of ['--bg-deep', '--bg-main', '--bg-elevated', '--bg-hover']) {
      const figure = contrast(ring.rgb, resolve(`var(${background})`, properties).rgb);
      if (figure < 3) below.push(`${theme} ${background} ${figure.toFixed(2)}`);
    }
  }
  assert.deepEqual(below, []);
});

test('the contrast arithmetic matches known pairs', () => {
  const white = [255, 255, 255];
  const black = [0, 0, 0];
  assert.equal(contrast(white, black), 21);
  assert.equal(contrast(white, white), 1);
  assert.equal(contrast(white, [0x76, 0x76, 0x76]).toFixed(2), '4.54');
  assert.deepEqual(over({ rgb: white, alpha: 0.5 }, black), [127.5, 127.5, 127.5]);
});
