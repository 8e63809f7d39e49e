// The real program on a desktop: a private X server managed by openbox, so that minimising, focus and the
// native file dialogs behave as a person sees them. Input is real (xdotool moves the pointer and presses keys
// on the X server); elements are found through the page by their selectors, and their place on the screen is
// the element's box in the page plus the window's place on the screen. Screenshots of the window and of the
// native dialogs are written, numbered in the order taken, into build/app-shots/<name>/.
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { chooseFileInDialog, clickTray, programSuite, root, sleep, trayItems, waitFor } from './harness.mjs';

export const shotsRoot = join(root, 'build', 'app-shots');

// Where the middle of the element lies in the window, after scrolling it into view; fails when the element
// is missing, not drawn, still moving (a dialog sliding in, a layout settling as fonts load) or covered there
// by another element (a click would land on that one instead).
const POINT_IN_PAGE = `const e = document.querySelector(selector);
  if (e === null) throw new Error(selector + ' is not in the page');
  await document.fonts.ready;
  e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const r = e.getBoundingClientRect();
  if (r.width === 0 || r.height === 0 || e.closest('.hidden') !== null) throw new Error(selector + ' is not shown');
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const later = e.getBoundingClientRect();
  if (later.left !== r.left || later.top !== r.top) throw new Error(selector + ' is still moving');
  const x = Math.round(r.left + r.width / 2);
  const y = Math.round(r.top + r.height / 2);
  const hit = document.elementFromPoint(x, y);
  if (hit === null || !(hit === e || e.contains(hit) || hit.contains(e))) {
    const name = (n) => (n ? n.tagName.toLowerCase() + (n.id ? '#' + n.id : '') + (n.className ? '.' + String(n.className).split(' ').join('.') : '') : 'nothing');
    throw new Error(selector + ' is covered by ' + name(hit));
  }
  return [x, y];`;

// One display with its window manager, one scratch folder, one program at a time (harness.mjs's suite), and
// the person in front of them: `desk`.
export function desktopSuite({ before, after, shots }) {
  const suite = programSuite({ before, after, windowManager: true });
  const folder = join(shotsRoot, shots);
  before(() => {
    rmSync(folder, { recursive: true, force: true });
    mkdirSync(folder, { recursive: true });
  });
  suite.desk = new Desk(suite, folder);
  return suite;
}

export class Desk {
  constructor(suite, folder) {
    this.suite = suite;
    this.shotsFolder = folder;
    this.taken = 0;
    this.program = null;
    this.windowId = null;
  }

  get display() { return this.suite.display; }

  xdotool(...args) { return this.display.exec('xdotool', args); }

  // Starts the program (see programSuite's launch; it runs until the next launch or the suite's end) and
  // makes it the one the desk works on.
  async launch(appdata, options) {
    this.program = await this.suite.launch(null, appdata, options);
    this.windowId = null;
    return this.program;
  }

  // Starts the program on a new vault with `password`, runs the core's `commands` ([name, args] pairs, each
  // to be answered yes) and loads the page again, as after a start, with the vault shown. Answers their answers.
  async openVault(password, commands = []) {
    const program = await this.launch();
    await program.expectOk('create_vault', { request: { password } });
    const answers = [];
    for (const [cmd, args] of commands) answers.push(await program.expectOk(cmd, args));
    await program.js('location.reload(); return true');
    await program.loaded(2);
    await waitFor(() => program.shown('#vault-screen'), 15000, 'the vault to show');
    return answers;
  }

  // The program's main window, once it is mapped.
  async window() {
    this.windowId ??= await this.findWindow('Quorix', this.program.child.pid);
    return this.windowId;
  }

  // The first visible window whose title is exactly `title` (of the process `pid` when given).
  async findWindow(title, pid = null, timeoutMs = 10000) {
    const args = ['search', '--onlyvisible', ...(pid ? ['--pid', String(pid)] : []), '--name', `^${title}$`];
    return waitFor(async () => (await this.xdotool(...args).catch(() => '')).trim().split('\n')[0], timeoutMs,
      `the window ${title}`);
  }

  // The top-left corner of the window's content on the screen. xdotool's getwindowgeometry adds the window
  // manager's frame offset twice under a reparenting manager; xwininfo's absolute corner is exact.
  async windowOrigin() { return this.originOf(await this.window()); }

  async originOf(windowId) {
    const info = await this.display.exec('xwininfo', ['-id', windowId]);
    return [Number(info.match(/Absolute upper-left X:\s+(-?\d+)/)[1]), Number(info.match(/Absolute upper-left Y:\s+(-?\d+)/)[1])];
  }

  // Where on the screen the element can be clicked. An element that is not there yet, not drawn yet or still
  // covered (a dialog fading out, a panel being redrawn) is waited for, up to `timeoutMs`.
  async pointAt(selector, timeoutMs = 5000) {
    const end = Date.now() + timeoutMs;
    let point;
    for (;;) {
      try {
        point = await this.program.js(`const selector = ${JSON.stringify(selector)}; ${POINT_IN_PAGE}`);
        break;
      } catch (e) {
        if (Date.now() > end) throw e;
        await sleep(50);
      }
    }
    const [left, top] = await this.windowOrigin();
    return [left + point[0], top + point[1]];
  }

  // A real click (button 1 left, 3 right) on the middle of the element.
  async click(selector, { button = 1 } = {}) {
    const [x, y] = await this.pointAt(selector);
    await this.xdotool('mousemove', String(x), String(y), 'click', String(button));
  }

  // A real drag with the primary button: pressed on the middle of `fromSelector`, moved in small steps (so the
  // page hears the pointer travel) to `offsetY` pixels below the middle of `toSelector`, released there.
  async drag(fromSelector, toSelector, { offsetY = 0 } = {}) {
    const [fromX, fromY] = await this.pointAt(fromSelector);
    const [toX, middleY] = await this.pointAt(toSelector);
    const toY = middleY + offsetY;
    await this.xdotool('mousemove', String(fromX), String(fromY), 'mousedown', '1');
    const steps = 8;
    for (let i = 1; i <= steps; i += 1) {
      const x = Math.round(fromX + ((toX - fromX) * i) / steps);
      const y = Math.round(fromY + ((toY - fromY) * i) / steps);
      await this.xdotool('mousemove', String(x), String(y));
    }
    await this.xdotool('mouseup', '1');
  }

  // Key presses in xdotool's names, one after the other: 'ctrl+l', 'Return', 'Escape'.
  async key(...keys) { await this.xdotool('key', ...keys); }

  // One key press, done when the page has seen the key released: whatever the key does in the page is done.
  // (A key released inside a framed document is never seen by the page.)
  async press(key) {
    const seen = await this.program.js(`if (window.__keyups === undefined) {
        window.__keyups = 0;
        document.addEventListener('keyup', () => { window.__keyups += 1; }, true);
      }
      return window.__keyups`);
    await this.key(key);
    await this.program.until(`return window.__keyups > ${seen}`, `the page to see ${key}`, 5000);
  }

  // Types text; a line break is a press of Return (xdotool's own typing drops it).
  async type(text) {
    for (const [index, line] of text.split('\n').entries()) {
      if (index > 0) await this.key('Return');
      if (line !== '') await this.xdotool('type', '--delay', '8', '--', line);
    }
  }

  // Clicks into a field, selects what it holds and types over it; done when the field holds the text.
  // Right after the window comes back (from the tray, say) the first keys can reach it before the field has the
  // focus, so the field is given the focus first, and filled once more if the text still did not land.
  async fill(selector, text) {
    const field = JSON.stringify(selector);
    for (let attempt = 1; ; attempt += 1) {
      await this.click(selector);
      await this.program.until(`return document.activeElement === document.querySelector(${field})`, `${selector} to take the focus`);
      await this.key('ctrl+a');
      await this.type(text);
      try {
        await this.program.until(`return document.activeElement?.value === ${JSON.stringify(text)}`, `${selector} to take the text`, 5000);
        return;
      } catch (error) {
        if (attempt === 2) throw error;
      }
    }
  }

  async minimize() { await this.xdotool('windowminimize', '--sync', await this.window()); }

  async tray(label) {
    const items = await trayItems(this.display);
    if (!(label in items)) throw new Error(`the tray has no ${label}: ${Object.keys(items).join(', ')}`);
    await clickTray(this.display, items[label]);
  }

  // Quits from the tray and answers how the program ended.
  async quitFromTray() {
    await this.tray('Quit');
    return this.program.exit();
  }

  // Picks a file in the program's native open dialog titled `title`, as a person types a path into it.
  async chooseFile(title, path) { await chooseFileInDialog(this.display, title, path); }

  // Names `path` in the program's native save dialog titled `title`.
  async saveFileAs(title, path) { await chooseFileInDialog(this.display, title, path, { saving: true }); }

  // A picture of a window (the program's main window when none is named) as it is on the screen; answers
  // the file's path. The page's transitions and animations are let finish first (for at most a second), so
  // that the picture shows where the screen settles, not a frame of a fade.
  async screenshot(name, windowId = null) {
    if (windowId === null) {
      await this.program.js(`const running = document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity);
        await Promise.race([Promise.allSettled(running.map((a) => a.finished)), new Promise((r) => setTimeout(r, 1000))]);
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return true`);
    }
    this.taken += 1;
    const file = join(this.shotsFolder, `${String(this.taken).padStart(2, '0')}-${name}.png`);
    await this.display.exec('import', ['-window', windowId ?? await this.window(), file]);
    return file;
  }
}
