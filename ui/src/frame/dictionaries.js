// The dictionaries compiled into the bundle, by language code. A language that has no entry
// here yet shows English.
import en from '../../i18n/en.json' with { type: 'json' };

export const DICTIONARIES = Object.freeze({ en });
