// How long ago a stored time was, in the short fixed-English words of the "Last unlocked" row.
// Past a week the local date and time say it better than a count of days.

const MINUTE_MS = 60_000;
const NO_TIME = '—';

function local_date_and_time(date) {
  const day = date.toLocaleDateString(undefined, { dateStyle: 'medium' });
  const time = date.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' });
  return `${day} ${time}`;
}

export function format_relative_time(stored, now = Date.now()) {
  if (typeof stored !== 'string' || stored === '') return NO_TIME;
  try {
    const then = new Date(stored);
    if (Number.isNaN(then.getTime())) return NO_TIME;
    const elapsed_ms = now - then.getTime();
    // a time in the future (a clock set back) counts as just now
    if (elapsed_ms < MINUTE_MS) return 'Just now';
    const minutes = Math.floor(elapsed_ms / MINUTE_MS);
    if (minutes < 60) return `${minutes} min ago`;
    const hours = Math.floor(minutes / 60);
    if (hours < 24) return `${hours} hr ago`;
    const days = Math.floor(hours / 24);
    if (days < 7) return `${days} day${days === 1 ? '' : 's'} ago`;
    return local_date_and_time(then);
  } catch {
    return NO_TIME;
  }
}
