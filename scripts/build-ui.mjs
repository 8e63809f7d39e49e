// Bundles the page's ES modules and their dictionaries into ui/assets/app.js, the one script
// the program embeds beside ui/index.html and ui/assets/app.css, and copies the two font
// families the style sheet names into ui/assets/fonts/, so the page never needs a network.
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

export function bundle_options(overrides = {}) {
  return {
    entryPoints: [path.join(root, 'ui/src/main.js')],
    outfile: path.join(root, 'ui/assets/app.js'),
    bundle: true,
    format: 'esm',
    target: ['es2022'],
    charset: 'utf8',
    legalComments: 'none',
    logLevel: 'warning',
    ...overrides,
  };
}

// The faces the page uses: upright, the weights its rules ask for, the Latin subsets, woff2
// (every webview the program runs in reads it). The style sheet imports fonts/fonts.css, which
// is written from this list, so the declared faces and the copied files cannot drift apart.
const FONT_FAMILIES = [
  { name: 'DM Sans', package: '@fontsource/dm-sans', file_prefix: 'dm-sans', weights: [400, 500, 600, 700], licence: 'dm-sans-OFL.txt' },
  { name: 'JetBrains Mono', package: '@fontsource/jetbrains-mono', file_prefix: 'jetbrains-mono', weights: [400, 500], licence: 'jetbrains-mono-OFL.txt' },
];
// The characters each subset file holds, as the packages' own style sheets give them.
const FONT_SUBSETS = {
  latin: 'U+0000-00FF, U+0131, U+0152-0153, U+02BB-02BC, U+02C6, U+02DA, U+02DC, U+0304, U+0308, U+0329, '
    + 'U+2000-206F, U+20AC, U+2122, U+2191, U+2193, U+2212, U+2215, U+FEFF, U+FFFD',
  'latin-ext': 'U+0100-02BA, U+02BD-02C5, U+02C7-02CC, U+02CE-02D7, U+02DD-02FF, U+0304, U+0308, U+0329, '
    + 'U+1D00-1DBF, U+1E00-1E9F, U+1EF2-1EFF, U+2020, U+20A0-20AB, U+20AD-20C0, U+2113, U+2C60-2C7F, U+A720-A7FF',
};

const FONTS_DIR = path.join(root, 'ui/assets/fonts');
export const FONT_STYLE_SHEET = 'fonts.css';

function font_faces() {
  return FONT_FAMILIES.flatMap((family) => Object.entries(FONT_SUBSETS).flatMap(([subset, range]) => family.weights.map((weight) => ({
    family, weight, range, file: `${family.file_prefix}-${subset}-${weight}-normal.woff2`,
  }))));
}

// Name under ui/assets/fonts/ → the file in node_modules it is copied from. The licences travel
// with the fonts, as their licence asks.
export function font_files() {
  const package_dir = (family) => path.join(root, 'node_modules', family.package);
  const files = new Map(font_faces().map((face) => [face.file, path.join(package_dir(face.family), 'files', face.file)]));
  for (const family of FONT_FAMILIES) files.set(family.licence, path.join(package_dir(family), 'LICENSE'));
  return files;
}

// Swap display: text shows in the fallback face until the font is read.
export function font_style_sheet() {
  return font_faces().map(({ family, weight, range, file }) => `@font-face {
  font-family: "${family.name}"; font-style: normal; font-weight: ${weight}; font-display: swap;
  src: url("${file}") format("woff2");
  unicode-range: ${range};
}
`).join('');
}

export function copy_fonts() {
  fs.rmSync(FONTS_DIR, { recursive: true, force: true });
  fs.mkdirSync(FONTS_DIR, { recursive: true });
  for (const [name, source] of font_files()) fs.copyFileSync(source, path.join(FONTS_DIR, name));
  fs.writeFileSync(path.join(FONTS_DIR, FONT_STYLE_SHEET), font_style_sheet());
}

// The PDF library that draws PDF attachments in the viewer: its page-side module and its worker, as the
// package ships them, beside the page under assets/pdfjs/. The page loads them only when a PDF is
// opened, so they cost the start nothing; the worker is served from the program's own origin, as a
// worker must be.
const PDF_DIR = path.join(root, 'ui/assets/pdfjs');
export const PDF_MODULE = 'pdf.mjs';
export const PDF_WORKER = 'pdf.worker.mjs';

// Name under ui/assets/pdfjs/ → the file in node_modules it is copied from.
export function pdf_library_files() {
  const build = path.join(root, 'node_modules/pdfjs-dist/build');
  return new Map([
    [PDF_MODULE, path.join(build, 'pdf.min.mjs')],
    [PDF_WORKER, path.join(build, 'pdf.worker.min.mjs')],
    ['LICENSE', path.join(root, 'node_modules/pdfjs-dist/LICENSE')],
  ]);
}

export function copy_pdf_library() {
  fs.rmSync(PDF_DIR, { recursive: true, force: true });
  fs.mkdirSync(PDF_DIR, { recursive: true });
  for (const [name, source] of pdf_library_files()) fs.copyFileSync(source, path.join(PDF_DIR, name));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await esbuild.build(bundle_options());
  copy_fonts();
  copy_pdf_library();
}
