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

// Only the faces the style sheet's @font-face rules name: upright, the weights it uses, the
// Latin subsets, woff2 (every webview the program runs in reads it).
const FONT_FAMILIES = [
  { package: '@fontsource/dm-sans', file_prefix: 'dm-sans', weights: [400, 500, 600, 700], licence: 'dm-sans-OFL.txt' },
  { package: '@fontsource/jetbrains-mono', file_prefix: 'jetbrains-mono', weights: [400, 500], licence: 'jetbrains-mono-OFL.txt' },
];
const FONT_SUBSETS = ['latin', 'latin-ext'];

export const FONTS_DIR = path.join(root, 'ui/assets/fonts');

// Name under ui/assets/fonts/ → the file in node_modules it is copied from. The licences travel
// with the fonts, as their licence asks.
export function font_files() {
  const files = new Map();
  for (const family of FONT_FAMILIES) {
    const package_dir = path.join(root, 'node_modules', family.package);
    for (const subset of FONT_SUBSETS) {
      for (const weight of family.weights) {
        const name = `${family.file_prefix}-${subset}-${weight}-normal.woff2`;
        files.set(name, path.join(package_dir, 'files', name));
      }
    }
    files.set(family.licence, path.join(package_dir, 'LICENSE'));
  }
  return files;
}

export function copy_fonts() {
  fs.rmSync(FONTS_DIR, { recursive: true, force: true });
  fs.mkdirSync(FONTS_DIR, { recursive: true });
  for (const [name, source] of font_files()) fs.copyFileSync(source, path.join(FONTS_DIR, name));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await esbuild.build(bundle_options());
  copy_fonts();
}
