// The page's few values kept across starts. Local storage may be unavailable or refuse a
// write; a failed read counts as an absent key and a failed write is skipped.
export const STORAGE_KEYS = Object.freeze({
  locale: 'app-locale',
  onboarding_done: 'quorix_onboarding_done',
  last_unlock: 'quorix_last_unlock',
  recent_searches: 'quorix_recent_searches',
  sidebar_collapsed: 'sidebarCollapsed',
});

// Answers the stored text, null when absent, or undefined when storage could not be read.
export function read_key(key) {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return undefined;
  }
}

// Answers whether the value was written.
export function write_key(key, value) {
  try {
    globalThis.localStorage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

// Answers whether the key is gone.
export function remove_key(key) {
  try {
    globalThis.localStorage.removeItem(key);
    return true;
  } catch {
    return false;
  }
}

// Removes every key but `kept`; answers whether storage could be reached.
export function remove_all_keys_but(kept) {
  try {
    const storage = globalThis.localStorage;
    const keys = Array.from({ length: storage.length }, (_, index) => storage.key(index));
    for (const key of keys) {
      if (!kept.includes(key)) storage.removeItem(key);
    }
    return true;
  } catch {
    return false;
  }
}
