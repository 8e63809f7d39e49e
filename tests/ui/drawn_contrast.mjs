// Contrast as the page draws it, measured on the page: each element that holds text (or a field's value
// or placeholder) is read for its computed colour, and its background is what its ancestors' computed
// backgrounds give when laid over one another (see-through ones composited over what lies under them).
// WCAG AA: 4.5:1, 3:1 for large text (24 px, or 18.66 px bold). Disabled controls are exempt, as WCAG exempts
// them. A focus ring is held to 3:1 against every colour it is drawn on or beside.
// The measures run inside the page (Chromium's or the program's) from their source text, so they use nothing
// from outside: `in_page` hands each the colour arithmetic below as its first argument.

export const THEMES = ['dark', 'light', 'high-contrast', 'nord', 'solarized-dark', 'solarized-light', 'midnight', 'sepia'];

// Runs in the page: shows the theme and waits for its colours. Colours change through their (shortened)
// transitions, and a busy machine may start one a frame late: this answers once no transition runs and every
// colour under the selector `under` held for a frame.
export async function settle_theme({ theme, under }) {
  document.documentElement.setAttribute('data-theme', theme);
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const colours = () => [...document.querySelectorAll(`${under}, ${under} *`)]
    .map((element) => { const style = getComputedStyle(element); return `${style.color}|${style.backgroundColor}`; })
    .join(';');
  const running = () => document.getAnimations()
    .filter((animation) => animation.playState === 'running' && animation.effect?.getComputedTiming().endTime !== Infinity);
  for (let before = null, tries = 0; tries < 300; tries += 1) {
    await Promise.allSettled(running().map((animation) => animation.finished));
    await frame();
    const now = colours();
    if (now === before && running().length === 0) return true;
    before = now;
  }
  throw new Error(`the colours of theme ${theme} never settled`);
}

// Runs in the page: colours read from computed styles, composited and compared.
function colour_kit() {
  const parse = (value) => {
    const rgb = value.match(/^rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)$/);
    if (rgb) return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3]), rgb[4] === undefined ? 1 : Number(rgb[4])];
    const srgb = value.match(/^color\(srgb ([\d.]+) ([\d.]+) ([\d.]+)(?: \/ ([\d.]+))?\)$/);
    if (srgb) return [Number(srgb[1]) * 255, Number(srgb[2]) * 255, Number(srgb[3]) * 255, srgb[4] === undefined ? 1 : Number(srgb[4])];
    throw new Error(`cannot read the colour ${value}`);
  };
  // Colours as [r, g, b, alpha]: `top` laid over `under`, either of them see-through.
  const over = (top, under) => {
    const alpha = top[3] + under[3] * (1 - top[3]);
    if (alpha === 0) return [0, 0, 0, 0];
    return [...[0, 1, 2].map((i) => (top[i] * top[3] + under[i] * under[3] * (1 - top[3])) / alpha), alpha];
  };
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((c) => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const hex = (rgb) => '#' + rgb.map((c) => Math.round(c).toString(16).padStart(2, '0')).join('');
  const name = (e) => e.tagName.toLowerCase() + (e.id ? `#${e.id}` : '')
    + [...e.classList].map((c) => `.${c}`).join('');

  // A colour `paint` drawn in `element`, and the background beside it, as they reach the screen: every
  // background from the element's own up to the root's lies beneath them, and an element's opacity fades
  // all it draws, backgrounds included, into what lies beneath that element.
  const as_drawn = (element, paint) => {
    let [shown, under] = [paint, [0, 0, 0, 0]];
    for (let e = element; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      const background = parse(style.backgroundColor);
      [shown, under] = [over(shown, background), over(under, background)];
      const opacity = Number(style.opacity);
      shown[3] *= opacity;
      under[3] *= opacity;
    }
    const canvas = [255, 255, 255, 1];
    return { shown: over(shown, canvas).slice(0, 3), under: over(under, canvas).slice(0, 3) };
  };
  return { parse, ratio, hex, name, as_drawn };
}

// A measure `(kit, ...args) => result` as a function of its own arguments whose source text carries the kit.
const in_page = (measure) => new Function('...args', `return (${measure})((${colour_kit})(), ...args);`);

// Every text drawn inside the element `selector` finds that is below AA, with its figures.
export const texts_below_aa = in_page(({ parse, ratio, hex, name, as_drawn }, selector) => {
  const seen = new Set();
  const drawn = [];
  const scope = document.querySelector(selector);
  const walker = document.createTreeWalker(scope, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (node.textContent.trim() === '' || seen.has(element)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    if ([...range.getClientRects()].every((r) => r.width === 0 || r.height === 0)) continue;
    seen.add(element);
    drawn.push({ element, text: node.textContent.trim(), colour: getComputedStyle(element).color });
  }
  for (const field of scope.querySelectorAll('input, textarea')) {
    if (['checkbox', 'radio', 'range', 'color', 'file', 'hidden'].includes(field.type)) continue;
    if (field.getClientRects().length === 0) continue;
    if (field.value !== '') drawn.push({ element: field, text: field.value, colour: getComputedStyle(field).color });
    else if (field.placeholder) {
      drawn.push({ element: field, text: field.placeholder, colour: getComputedStyle(field, '::placeholder').color });
    }
  }

  const below = [];
  for (const { element, text, colour } of drawn) {
    if (!element.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })) continue;
    if (element.closest(':disabled, [aria-disabled="true"]')) continue;
    const { shown, under } = as_drawn(element, parse(colour));
    const style = getComputedStyle(element);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const figure = ratio(shown, under);
    if (figure < (large ? 3 : 4.5)) {
      below.push(`${name(element)} "${text.slice(0, 30)}" ${figure.toFixed(2)}:1 (${hex(shown)} on ${hex(under)})`);
    }
  }
  return [...new Set(below)];
});

// The focused element's ring: an outline, or a box shadow drawn as a solid band, at least 2 px wide. A ring
// drawn outside the element lies on what is under the element; one drawn inside lies on the element's own
// background and borders on its parent's and its neighbours'. Empty when the ring shows at 3:1 against each;
// otherwise what falls short, with its figures.
export const focus_ring_below = in_page(({ parse, ratio, hex, name, as_drawn }) => {
  const element = document.activeElement;
  if (!element || element === document.body) return ['nothing has the focus'];
  const style = getComputedStyle(element);
  const ring = (() => {
    const width = parseFloat(style.outlineWidth);
    if (style.outlineStyle !== 'none' && width >= 2) {
      return { colour: style.outlineColor, inside: parseFloat(style.outlineOffset) + width <= 0 };
    }
    const band = style.boxShadow.match(/^((?:rgba?|color)\([^)]*\)) 0px 0px 0px ([\d.]+)px( inset)?$/);
    if (band && parseFloat(band[2]) >= 2) return { colour: band[1], inside: band[3] !== undefined };
    return null;
  })();
  if (!ring) return [`${name(element)} draws no focus ring`];
  const beside = ring.inside
    ? [element, element.parentElement, element.previousElementSibling, element.nextElementSibling]
    : [element.parentElement];
  // The ring is drawn with the element, faded by its opacity, on the element's background or its parent's.
  const paint = parse(ring.colour);
  if (!ring.inside) paint[3] *= Number(style.opacity);
  const { shown } = as_drawn(ring.inside ? element : element.parentElement, paint);
  const below = [];
  for (const other of beside) {
    if (!other || other.getClientRects().length === 0) continue;
    const { under } = as_drawn(other, [0, 0, 0, 0]);
    const figure = ratio(shown, under);
    if (figure < 3) below.push(`${name(element)} ring ${figure.toFixed(2)}:1 (${hex(shown)} on ${hex(under)} of ${name(other)})`);
  }
  return below;
});
