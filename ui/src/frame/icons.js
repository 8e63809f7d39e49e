// IconSet: the page's line icons, drawn on a 24 by 24 view box in the current text colour.
// They are built as SVG nodes (never parsed from markup) and put into every element that
// names one with data-icon.

const SVG_NS = 'http://www.w3.org/2000/svg';

const p = (d) => ['path', { d }];
const circle = (cx, cy, r) => ['circle', { cx, cy, r }];
const rect = (x, y, width, height, rx = 0) => ['rect', { x, y, width, height, rx }];
const line = (x1, y1, x2, y2) => ['line', { x1, y1, x2, y2 }];
const polyline = (points) => ['polyline', { points }];

// name: [size in px, shapes, stroke width]
const ICONS = {
  settings: [20, [circle(12, 12, 3), p('M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z')]],
  add: [20, [line(12, 5, 12, 19), line(5, 12, 19, 12)], 2.5],
  lock: [20, [rect(4, 11, 16, 10, 2), p('M8 11V7a4 4 0 0 1 8 0v4')]],
  folder: [20, [p('M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z')]],
  folderPlus: [20, [p('M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z'), line(12, 10, 12, 16), line(9, 13, 15, 13)]],
  list: [20, [line(8, 6, 21, 6), line(8, 12, 21, 12), line(8, 18, 21, 18), line(3, 6, 3.01, 6), line(3, 12, 3.01, 12), line(3, 18, 3.01, 18)]],
  key: [20, [circle(7.5, 15.5, 4.5), p('M10.7 12.3 21 2'), p('M16 7l3 3'), p('M19 4l2 2')]],
  copy: [18, [rect(9, 9, 12, 12, 2), p('M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1')]],
  eye: [18, [p('M1 12s4-7 11-7 11 7 11 7-4 7-11 7S1 12 1 12z'), circle(12, 12, 3)]],
  eyeOff: [18, [p('M17.9 17.9A10.4 10.4 0 0 1 12 19c-7 0-11-7-11-7a18.5 18.5 0 0 1 5.1-5.9'), p('M9.9 5.2A9.9 9.9 0 0 1 12 5c7 0 11 7 11 7a18.6 18.6 0 0 1-2.2 3.2'), p('M14.1 14.1a3 3 0 1 1-4.2-4.2'), line(1, 1, 23, 23)]],
  external: [16, [p('M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6'), polyline('15 3 21 3 21 9'), line(10, 14, 21, 3)]],
  edit: [18, [p('M12 20h9'), p('M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4z')]],
  trash: [18, [polyline('3 6 5 6 21 6'), p('M19 6l-1 14a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2L5 6'), p('M10 11v6'), p('M14 11v6'), p('M9 6V4a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v2')]],
  fileText: [20, [p('M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z'), polyline('14 2 14 8 20 8'), line(8, 13, 16, 13), line(8, 17, 16, 17)]],
  shield: [24, [p('M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z')]],
  template: [20, [rect(3, 3, 18, 18, 2), line(3, 9, 21, 9), line(9, 21, 9, 9)]],
  check: [16, [polyline('20 6 9 17 4 12')], 2.5],
  totp: [20, [circle(12, 13, 8), p('M12 9v4l2 2'), p('M9 2h6')]],
  backup: [20, [rect(3, 4, 18, 16, 2), line(7, 9, 10, 9), line(14, 9, 17, 9), line(7, 15, 10, 15), line(14, 15, 17, 15)]],
  globe: [20, [circle(12, 12, 10), line(2, 12, 22, 12), p('M12 2a15.3 15.3 0 0 1 4 10 15.3 15.3 0 0 1-4 10 15.3 15.3 0 0 1-4-10 15.3 15.3 0 0 1 4-10z')]],
  mail: [20, [rect(2, 4, 20, 16, 2), polyline('22 6 12 13 2 6')]],
  credit: [20, [rect(1, 4, 22, 16, 2), line(1, 10, 23, 10)]],
  shopping: [20, [p('M6 2 3 6v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V6l-3-4z'), line(3, 6, 21, 6), p('M16 10a4 4 0 0 1-8 0')]],
  social: [20, [circle(9, 7, 4), p('M17 21v-2a4 4 0 0 0-4-4H5a4 4 0 0 0-4 4v2'), p('M23 21v-2a4 4 0 0 0-3-3.9'), p('M16 3.1a4 4 0 0 1 0 7.8')]],
  game: [20, [rect(2, 6, 20, 12, 4), line(6, 12, 10, 12), line(8, 10, 8, 14), line(15, 11, 15.01, 11), line(18, 13, 18.01, 13)]],
  wifi: [20, [p('M5 12.6a10 10 0 0 1 14 0'), p('M1.4 9a15 15 0 0 1 21.2 0'), p('M8.5 16.1a5 5 0 0 1 7 0'), line(12, 20, 12.01, 20)]],
  cloud: [20, [p('M18 10h-1.3A8 8 0 1 0 9 20h9a5 5 0 0 0 0-10z')]],
  server: [20, [rect(2, 2, 20, 8, 2), rect(2, 14, 20, 8, 2), line(6, 6, 6.01, 6), line(6, 18, 6.01, 18)]],
  code: [20, [polyline('16 18 22 12 16 6'), polyline('8 6 2 12 8 18')]],
  briefcase: [20, [rect(2, 7, 20, 14, 2), p('M16 21V5a2 2 0 0 0-2-2h-4a2 2 0 0 0-2 2v16')]],
  home: [20, [p('M3 9l9-7 9 7v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z'), polyline('9 22 9 12 15 12 15 22')]],
  work: [20, [rect(3, 7, 18, 13, 2), p('M8 7V5a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2'), line(3, 13, 21, 13)]],
  music: [20, [p('M9 18V5l12-2v13'), circle(6, 18, 3), circle(18, 16, 3)]],
  camera: [20, [p('M23 19a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h4l2-3h6l2 3h4a2 2 0 0 1 2 2z'), circle(12, 13, 4)]],
  link: [20, [p('M10 13a5 5 0 0 0 7.5.5l3-3a5 5 0 0 0-7-7l-1.7 1.7'), p('M14 11a5 5 0 0 0-7.5-.5l-3 3a5 5 0 0 0 7 7l1.7-1.7')]],
  box: [20, [p('M21 16V8a2 2 0 0 0-1-1.7l-7-4a2 2 0 0 0-2 0l-7 4A2 2 0 0 0 3 8v8a2 2 0 0 0 1 1.7l7 4a2 2 0 0 0 2 0l7-4a2 2 0 0 0 1-1.7z'), polyline('3.3 7 12 12 20.7 7'), line(12, 22, 12, 12)]],
  star: [20, [p('M12 2l3.1 6.3 6.9 1-5 4.9 1.2 6.8L12 17.8 5.8 21l1.2-6.8-5-4.9 6.9-1z')]],
  heart: [20, [p('M20.8 4.6a5.5 5.5 0 0 0-7.8 0L12 5.7l-1-1.1a5.5 5.5 0 0 0-7.8 7.8l1 1.1L12 21l7.8-7.5 1-1.1a5.5 5.5 0 0 0 0-7.8z')]],
  chevronUp: [20, [polyline('18 15 12 9 6 15')]],
  chevronDown: [20, [polyline('6 9 12 15 18 9')]],
  download: [18, [p('M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4'), polyline('7 10 12 15 17 10'), line(12, 15, 12, 3)]],
  expand: [20, [polyline('15 3 21 3 21 9'), polyline('9 21 3 21 3 15'), line(21, 3, 14, 10), line(3, 21, 10, 14)]],
  close: [20, [line(18, 6, 6, 18), line(6, 6, 18, 18)]],
  alert: [20, [circle(12, 12, 10), line(12, 8, 12, 12), line(12, 16, 12.01, 16)]],
  search: [20, [circle(11, 11, 8), line(21, 21, 16.65, 16.65)]],
  pin: [14, [p('M12 17v5'), p('M9 10.8V5h6v5.8l2 3.2H7z'), p('M8 2h8')]],
};

function has_icon(name) {
  return typeof name === 'string' && Object.hasOwn(ICONS, name);
}

// A fresh SVG element for the icon, or null for a name that is not in the set.
export function icon_element(name) {
  if (!has_icon(name)) return null;
  const [size, shapes, stroke_width = 2] = ICONS[name];
  const svg = document.createElementNS(SVG_NS, 'svg');
  const attributes = {
    width: size, height: size, viewBox: '0 0 24 24', fill: 'none', stroke: 'currentColor',
    'stroke-width': stroke_width, 'stroke-linecap': 'round', 'stroke-linejoin': 'round', 'aria-hidden': 'true',
  };
  for (const [k, v] of Object.entries(attributes)) svg.setAttribute(k, String(v));
  for (const [tag, attrs] of shapes) {
    const shape = document.createElementNS(SVG_NS, tag);
    for (const [k, v] of Object.entries(attrs)) shape.setAttribute(k, String(v));
    svg.appendChild(shape);
  }
  return svg;
}

export function inject_icons(root = document) {
  for (const node of root.querySelectorAll('[data-icon]')) {
    const svg = icon_element(node.getAttribute('data-icon'));
    if (!svg) continue;
    node.replaceChildren(svg);
    node.classList.add('icon-injected');
  }
}
