// Localisation: the 24 languages, the stored choice, look-ups with fallback to English and
// the pass that replaces the marked texts of the page.
import { DICTIONARIES } from './dictionaries.js';
import { read_key, write_key, STORAGE_KEYS } from './storage.js';

// In this order: it decides which language a browser tag maps to.
const LANGUAGES = Object.freeze([
  { code: 'en', english: 'English', native: 'English', regions: ['en-us', 'en-gb', 'en-au', 'en-ca', 'en-in', 'en-nz'] },
  { code: 'fr', english: 'French', native: 'Français', regions: ['fr-fr', 'fr-ca', 'fr-be', 'fr-ch'] },
  { code: 'de', english: 'German', native: 'Deutsch', regions: ['de-de', 'de-at', 'de-ch'] },
  { code: 'es', english: 'Spanish', native: 'Español', regions: ['es-es', 'es-mx', 'es-ar', 'es-co', 'es-cl'] },
  { code: 'it', english: 'Italian', native: 'Italiano', regions: ['it-it', 'it-ch'] },
  { code: 'pt', english: 'Portuguese', native: 'Português', regions: ['pt-br', 'pt-pt'] },
  { code: 'nl', english: 'Dutch', native: 'Nederlands', regions: ['nl-nl', 'nl-be'] },
  { code: 'pl', english: 'Polish', native: 'Polski', regions: ['pl-pl'] },
  { code: 'ru', english: 'Russian', native: 'Русский', regions: ['ru-ru'] },
  { code: 'ja', english: 'Japanese', native: '日本語', regions: ['ja-jp'] },
  { code: 'zh', english: 'Chinese', native: '简体中文', regions: ['zh-cn', 'zh-hans', 'zh-tw', 'zh-hant'] },
  { code: 'ko', english: 'Korean', native: '한국어', regions: ['ko-kr'] },
  { code: 'tr', english: 'Turkish', native: 'Türkçe', regions: ['tr-tr'] },
  { code: 'sv', english: 'Swedish', native: 'Svenska', regions: ['sv-se'] },
  { code: 'ar', english: 'Arabic', native: 'العربية', regions: ['ar-sa', 'ar-eg', 'ar-ae'] },
  { code: 'cs', english: 'Czech', native: 'Čeština', regions: ['cs-cz'] },
  { code: 'el', english: 'Greek', native: 'Ελληνικά', regions: ['el-gr'] },
  { code: 'hi', english: 'Hindi', native: 'हिन्दी', regions: ['hi-in'] },
  { code: 'hu', english: 'Hungarian', native: 'Magyar', regions: ['hu-hu'] },
  { code: 'id', english: 'Indonesian', native: 'Bahasa Indonesia', regions: ['id-id'] },
  { code: 'ro', english: 'Romanian', native: 'Română', regions: ['ro-ro'] },
  { code: 'th', english: 'Thai', native: 'ไทย', regions: ['th-th'] },
  { code: 'uk', english: 'Ukrainian', native: 'Українська', regions: ['uk-ua'] },
  { code: 'vi', english: 'Vietnamese', native: 'Tiếng Việt', regions: ['vi-vn'] },
]);

const CODES = new Set(LANGUAGES.map((l) => l.code));

function is_language_code(code) {
  return typeof code === 'string' && CODES.has(code);
}

function normalise_locale_tag(tag) {
  if (typeof tag !== 'string') return 'en';
  const lowered = tag.trim().toLowerCase();
  if (lowered === '') return 'en';
  const base = lowered.split('-')[0];
  const match = LANGUAGES.find((l) => l.code === base || l.regions.includes(lowered));
  return match ? match.code : 'en';
}

function browser_locale() {
  try {
    const nav = globalThis.navigator;
    const preferred = nav.language || nav.userLanguage || (nav.languages && nav.languages[0]);
    return normalise_locale_tag(preferred);
  } catch {
    return 'en';
  }
}

export function current_locale() {
  const stored = read_key(STORAGE_KEYS.locale);
  return is_language_code(stored) ? stored : browser_locale();
}

export function store_locale(code) {
  if (is_language_code(code)) write_key(STORAGE_KEYS.locale, code);
}

function lookup(dictionary, key) {
  if (!dictionary || !Object.hasOwn(dictionary, key)) return undefined;
  const text = dictionary[key];
  return typeof text === 'string' ? text : undefined;
}

function english_text(key) {
  return lookup(DICTIONARIES.en, key) ?? key;
}

// The current language's text, else English, else the key itself.
export function translate(key) {
  return lookup(DICTIONARIES[current_locale()], key) ?? english_text(key);
}

// The current language's text with each {name} in it replaced by values[name].
export function translate_with(key, values) {
  return translate(key).replace(/\{(\w+)\}/g, (whole, name) => (Object.hasOwn(values, name) ? String(values[name]) : whole));
}

// The core answers in English. Where the English dictionary holds one of its texts ("Invalid
// password"), the page shows that entry in the current language; any other text stays as the
// core wrote it.
let key_of_english_text = null;

export function translate_core_text(text) {
  if (typeof text !== 'string' || text === '') return text;
  if (key_of_english_text === null) {
    key_of_english_text = new Map();
    for (const [key, value] of Object.entries(DICTIONARIES.en)) {
      if (typeof value === 'string' && !key_of_english_text.has(value)) key_of_english_text.set(value, key);
    }
  }
  const key = key_of_english_text.get(text);
  return key === undefined ? text : translate(key);
}

// Attribute, and where its text goes; applied in this order.
const MARKINGS = [
  ['data-i18n', (el, key) => { el.textContent = translate(key); }],
  ['data-i18n-placeholder', (el, key) => { el.setAttribute('placeholder', translate(key)); }],
  ['data-i18n-title', (el, key) => { el.setAttribute('title', translate(key)); }],
  ['data-i18n-aria-label', (el, key) => { el.setAttribute('aria-label', translate(key)); }],
  ['data-i18n-option', (el, key) => {
    el.textContent = el.hasAttribute('data-i18n-en') ? english_text(key) : translate(key);
  }],
  ['data-i18n-data-label', (el, key) => { el.setAttribute('data-label', translate(key)); }],
];

export function apply_translations(root = document) {
  for (const [attribute, apply] of MARKINGS) {
    const marked = [...root.querySelectorAll(`[${attribute}]`)];
    if (root.nodeType === Node.ELEMENT_NODE && root.hasAttribute(attribute)) marked.unshift(root);
    for (const el of marked) {
      const key = el.getAttribute(attribute);
      if (key) apply(el, key);
    }
  }
}

export function set_document_language() {
  document.documentElement.setAttribute('lang', current_locale());
}
