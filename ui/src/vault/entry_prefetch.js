// Hover prefetch: resting the pointer on a login row for a moment fetches the full entry into
// the cache, so that a click shows it without waiting for the core. Failures are ignored. A click
// that comes while the prefetch is still waiting for its answer takes that answer rather than
// asking the core again.
import * as core from '../frame/command_client.js';
import { forget_on_lock } from '../shared/forget.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';
import { entry_detail_cache } from '../detail/detail_caches.js';

const PREFETCH_DELAY_MS = 120;
let prefetch_timer = null;
// The prefetch's call that has not answered yet: { id, ticket, answer }.
let in_flight = null;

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
    const answer = core.get_entry(id);
    in_flight = { id, ticket, answer };
    answer.then((full) => {
      // an answer from before a lock never refills the cache the lock emptied
      if (full && epoch_unchanged(ticket)) entry_detail_cache.put(id, full);
    }).catch(() => {}).finally(() => {
      if (in_flight?.answer === answer) in_flight = null;
    });
  }, PREFETCH_DELAY_MS);
}

// The answer the prefetch still waits for when it is this entry's and no lock came since; else null.
export function entry_being_prefetched(id) {
  return in_flight !== null && in_flight.id === id && epoch_unchanged(in_flight.ticket) ? in_flight.answer : null;
}

forget_on_lock(() => {
  cancel_entry_prefetch();
  in_flight = null;
});
