// The two detail caches: full login entries by id (answers of get_entry, passwords included)
// and attachment lists by entry id. Each holds at most 80 items and evicts the one put in
// first, however recently it was used. Locking forgets the entries, never the attachment lists.
import { forget_on_erase, forget_on_lock } from '../shared/forget.js';

const DETAIL_CACHE_LIMIT = 80;

class FirstInFirstOutCache {
  constructor(limit, accepts) {
    this.limit = limit;
    this.accepts = accepts;
    this.items = new Map();
  }

  get(id) { return this.items.get(id); }

  has(id) { return this.items.has(id); }

  // A value under an id already held replaces it in place.
  put(id, value) {
    if (!id || !this.accepts(value)) return;
    if (!this.items.has(id) && this.items.size >= this.limit) {
      this.items.delete(this.items.keys().next().value);
    }
    this.items.set(id, value);
  }

  delete(id) { this.items.delete(id); }

  clear() { this.items.clear(); }

  get size() { return this.items.size; }
}

export const entry_detail_cache = new FirstInFirstOutCache(DETAIL_CACHE_LIMIT, (value) => value !== null && value !== undefined);
export const attachment_list_cache = new FirstInFirstOutCache(DETAIL_CACHE_LIMIT, () => true);

forget_on_lock(() => entry_detail_cache.clear());
forget_on_erase(() => attachment_list_cache.clear());

// After an entry is saved from the editor or moved to the trash.
export function forget_entry_details(id) {
  entry_detail_cache.delete(id);
  attachment_list_cache.delete(id);
}
