// Contrast of the text a page draws, measured on the page: each element that holds text (or a field's value
// or placeholder) is read for its computed colour, and its background is what its ancestors' computed
// backgrounds give when laid over one another (see-through ones composited over what lies under them).
// WCAG AA: 4.5:1, 3:1 for large text (24 px, or 18.66 px bold). Disabled controls are exempt, as WCAG exempts
// them. The function runs inside the page (Chromium's or the program's), so it uses nothing from outside.

export const THEMES = ['dark', 'light', 'high-contrast', 'nord', 'solarized-dark', 'solarized-light', 'midnight', 'sepia'];

// Runs in the page: every text drawn inside the element `selector` finds that is below AA, with its figures.
export function texts_below_aa(selector) {
  const parse = (value) => {
    const rgb = value.match(/^rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)$/);
    if (rgb) return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3]), rgb[4] === undefined ? 1 : Number(rgb[4])];
    const srgb = value.match(/^color\(srgb ([\d.]+) ([\d.]+) ([\d.]+)(?: \/ ([\d.]+))?\)$/);
    if (srgb) return [Number(srgb[1]) * 255, Number(srgb[2]) * 255, Number(srgb[3]) * 255, srgb[4] === undefined ? 1 : Number(srgb[4])];
    throw new Error(`cannot read the colour ${value}`);
  };
  const over = (top, under) => [0, 1, 2].map((i) => top[i] * top[3] + under[i] * (1 - top[3]));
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

  // The drawn background under an element, and how much the layers between it and that background fade it.
  const backdrop = (element) => {
    const layers = [];
    let fade = 1;
    for (let e = element; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      const colour = parse(style.backgroundColor);
      if (colour[3] > 0) layers.push(colour);
      if (colour[3] === 1) break;
      fade *= Number(style.opacity);
    }
    let under = [255, 255, 255];  // the canvas
    for (const layer of layers.reverse()) under = over(layer, under);
    return { under, fade };
  };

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
    const { under, fade } = backdrop(element);
    const own = parse(colour);
    const shown = over([own[0], own[1], own[2], own[3] * fade * Number(getComputedStyle(element).opacity)], under);
    const style = getComputedStyle(element);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const figure = ratio(shown, under);
    if (figure < (large ? 3 : 4.5)) {
      below.push(`${name(element)} "${text.slice(0, 30)}" ${figure.toFixed(2)}:1 (${hex(shown)} on ${hex(under)})`);
    }
  }
  return [...new Set(below)];
}
