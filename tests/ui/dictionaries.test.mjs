// The dictionaries themselves, without a browser: each language holds exactly its key set,
// every text is a non-empty string, and the product name stays where English has it.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { root } from './harness.mjs';

const read = (code) => JSON.parse(fs.readFileSync(path.join(root, 'ui/i18n', `${code}.json`), 'utf8'));
const english = read('en');
const ENGLISH_KEYS = Object.keys(english);

// Language names beyond the first sixteen, and the texts only the script or nothing asks for,
// that the French, German and Spanish dictionaries leave to English.
const LACKING_IN_FR_DE_ES = [
  'settings.searchLanguages',
  ...['ar', 'cs', 'el', 'hi', 'hu', 'id', 'ro', 'th', 'uk', 'vi'].map((c) => `settings.language_${c}`),
  'common.untitled',
  'detail.attachments', 'detail.addAttachment', 'detail.loading', 'detail.openInBrowser', 'detail.revealPassword',
];

const ALL_LANGUAGE_CODES = ['en', 'fr', 'de', 'es', 'it', 'pt', 'nl', 'pl', 'ru', 'ja', 'zh', 'ko', 'tr', 'sv', 'ar', 'cs',
  'el', 'hi', 'hu', 'id', 'ro', 'th', 'uk', 'vi'];

// What the ten shorter dictionaries leave to English.
const LACKING_IN_SHORT = [
  'settings.searchLanguages',
  ...ALL_LANGUAGE_CODES.map((c) => `settings.language_${c}`),
  'settings.security_desc', 'settings.last_unlocked', 'settings.reveal_timeout', 'settings.remember_view_password',
  'settings.secure_mode', 'settings.hide_backup_codes', 'settings.accessibility_desc',
  'tray.show', 'tray.lock', 'tray.quit',
  'common.previous', 'common.download', 'common.untitled',
  'onboarding.controlDesc',
  'vault.newNote', 'vault.importFromFile', 'vault.add2fa', 'vault.addBackupCodes', 'vault.addCard', 'vault.searchNotes',
  'vault.searchTotp', 'vault.searchBackupCodes', 'vault.searchCards', 'vault.searchFavorites', 'vault.sortOrder',
  'sort.nameAsc', 'sort.nameDesc', 'sort.dateDesc', 'sort.dateAsc', 'sort.lastUsedDesc', 'sort.lastUsedAsc', 'sort.manual',
  'templates.subtitle',
  'entry.icon', 'entry.strong', 'entry.long', 'entry.short', 'entry.pin', 'entry.alphanumeric', 'entry.custom',
  'viewPassword.placeholderConfirm',
  'export.titleFile', 'export.subtitleFile', 'export.fileType', 'export.formatJson', 'export.formatCsv', 'export.formatTxt',
  'security.verifyIntro', 'security.badgeEncryptedDesc', 'security.badgeLockDesc', 'security.badgeClipboardDesc',
  'security.badgeZeroizeDesc', 'security.badgeOfflineDesc',
  'totp.otpauth', 'totp.issuer', 'totp.placeholderOtpauth', 'totp.placeholderIssuer',
  'backupCode.placeholderCodes',
  'card.placeholderBrand',
  'textfile.importAsNote',
  'toast.failedReorder', 'toast.failedUpdateFavorite', 'toast.failedLoadAttachment', 'toast.downloadStarted',
  'toast.failedDownload', 'toast.attachmentDeleted', 'toast.failedDelete', 'toast.attachmentAdded',
  'toast.failedAddAttachment', 'toast.failedOpenUrl', 'toast.failedCopy',
  'detail.attachments', 'detail.addAttachment', 'detail.loading', 'detail.openInBrowser', 'detail.revealPassword',
];

const KEY_SETS = [
  { codes: ['fr', 'de', 'es'], lacking: LACKING_IN_FR_DE_ES, size: 321 },
  { codes: ['it', 'pt', 'nl', 'pl', 'ru', 'ja', 'zh', 'ko', 'tr', 'sv'], lacking: LACKING_IN_SHORT, size: 237 },
  { codes: ['ar', 'cs', 'el', 'hi', 'hu', 'id', 'ro', 'th', 'uk', 'vi'], lacking: [], size: 338 },
];

describe('the dictionaries', () => {
  test('English holds all 338 keys and the lists of lacking keys name English keys', () => {
    assert.equal(ENGLISH_KEYS.length, 338);
    for (const key of [...LACKING_IN_FR_DE_ES, ...LACKING_IN_SHORT]) assert.ok(key in english, key);
    assert.equal(new Set(LACKING_IN_SHORT).size, 101);
    assert.equal(new Set(LACKING_IN_FR_DE_ES).size, 17);
  });

  for (const { codes, lacking, size } of KEY_SETS) {
    for (const code of codes) {
      test(`${code} holds exactly its ${size} keys, each a non-empty text, with the product name kept`, () => {
        const dictionary = read(code);
        const expected = ENGLISH_KEYS.filter((key) => !lacking.includes(key));
        assert.deepEqual(Object.keys(dictionary).sort(), [...expected].sort());
        assert.equal(expected.length, size);
        for (const [key, text] of Object.entries(dictionary)) {
          assert.equal(typeof text, 'string', key);
          assert.notEqual(text.trim(), '', key);
          if (english[key].includes('Quorix')) assert.ok(text.includes('Quorix'), `${code} ${key}: ${text}`);
        }
      });
    }
  }

  test('every language is compiled into the page', () => {
    const source = fs.readFileSync(path.join(root, 'ui/src/frame/dictionaries.js'), 'utf8');
    for (const code of ALL_LANGUAGE_CODES) assert.match(source, new RegExp(`import ${code} from '../../i18n/${code}.json'`));
  });
});

// Which keys the page's markup binds, through which attribute; each must name an English text.
function markup_bindings() {
  const html = fs.readFileSync(path.join(root, 'ui/index.html'), 'utf8');
  const bindings = [];
  for (const match of html.matchAll(/\s(data-i18n(?:-[a-z-]+)?)="([^"]*)"/g)) {
    if (match[1] === 'data-i18n-en') continue;
    bindings.push({ attribute: match[1], key: match[2] });
  }
  return bindings;
}

describe('the markup', () => {
  test('binds only keys that English has, through the attributes the page knows', () => {
    const bindings = markup_bindings();
    assert.ok(bindings.length > 100, `${bindings.length} bindings`);
    const known = new Set(['data-i18n', 'data-i18n-placeholder', 'data-i18n-title', 'data-i18n-aria-label',
      'data-i18n-option', 'data-i18n-data-label']);
    for (const { attribute, key } of bindings) {
      assert.ok(known.has(attribute), `${attribute}="${key}"`);
      assert.ok(key in english, `${attribute}="${key}" names no English text`);
    }
  });
});
