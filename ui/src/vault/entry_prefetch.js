// Hover prefetch: resting the pointer on a login row for a moment fetches the full entry into
// the cache, so that a click shows it without waiting for the core. Failures are ignored.
import * as core from '../frame/command_client.js';
import { forget_on_lock } from '../shared/forget.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';
import { entry_detail_cache } from '../detail/detail_caches.js';

const PREFETCH_DELAY_MS = 120;
let prefetch_timer = null;

export function cancel_entry_prefetch() {
  if (prefetch_timer !== null) clearTimeout(prefetch_timer);
  prefetch_timer = null;
}

export function prefetch_entry(id) {
  if (!id || entry_detail_cache.has(id)) return;
  cancel_entry_prefetch();
  const ticket = epoch_ticket();
  prefetch_timer = setTimeout(() => {
    prefetch_timer = null;
    if (entry_detail_cache.has(id) || !epoch_unchanged(ticket)) return;
    core.get_entry(id).then((full) => {
      // an answer from before a lock never refills the cache the lock emptied
      if (full && epoch_unchanged(ticket)) entry_detail_cache.put(id, full);
    }).catch(() => {});
  }, PREFETCH_DELAY_MS);
}

forget_on_lock(cancel_entry_prefetch);
