// Bundles the page's ES modules and their dictionaries into ui/assets/app.js, the one script
// the program embeds beside ui/index.html and ui/assets/app.css.
import * as esbuild from 'esbuild';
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

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await esbuild.build(bundle_options());
}
