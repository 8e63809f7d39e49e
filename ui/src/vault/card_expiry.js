// How far a card is from the end of its expiry month, and the notice that says so. The card
// list's badges and the card's detail view both use these.
//
// Days are counted between calendar dates, never as milliseconds between two local midnights:
// a day on which the clocks change is 23 or 25 hours long, and dividing by 24 hours would then
// be off by one on either side of it.

const MS_PER_DAY = 86_400_000;
export const EXPIRY_WARNING_DAYS = 60;

function whole_number(value) {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return Number.isInteger(n) ? n : null;
}

// The card's expiry as { month, year }, or null when it does not carry both (or carries a
// month outside 1 to 12).
export function card_expiry(card) {
  const month = whole_number(card?.expiry_month);
  const year = whole_number(card?.expiry_year);
  if (month === null || year === null || month < 1 || month > 12) return null;
  return { month, year };
}

// Whole days from today (the local calendar date) to the last day of the card's expiry month:
// 0 on that day, negative after it; null when the card has no complete expiry.
export function days_until_expiry(card, today = new Date()) {
  const expiry = card_expiry(card);
  if (!expiry) return null;
  // Day 0 of the following month is the last day of this one; both dates are plain calendar
  // dates placed on the UTC time line, where every day is exactly 24 hours long.
  const last_day = calendar_day(expiry.year, expiry.month, 0);
  const now = calendar_day(today.getFullYear(), today.getMonth(), today.getDate());
  return Math.round((last_day - now) / MS_PER_DAY);
}

// Midnight UTC of a calendar date (month from 0; day 0 is the last of the month before). Unlike
// Date.UTC, a year below 100 stays that year instead of becoming 19xx.
function calendar_day(year, month_index, day) {
  const date = new Date(0);
  date.setUTCFullYear(year, month_index, day);
  return date.getTime();
}

// "Expired", "Expires today", "Expires in N day(s)" up to 60 days, else the empty text.
export function expiry_notice_text(card, today = new Date()) {
  const days = days_until_expiry(card, today);
  if (days === null || days > EXPIRY_WARNING_DAYS) return '';
  if (days < 0) return 'Expired';
  if (days === 0) return 'Expires today';
  return `Expires in ${days} ${days === 1 ? 'day' : 'days'}`;
}
