// How far a card is from the end of its expiry month, and the notice that says so. The card
// list's badges and the card's detail view both use these.
//
// Days are counted between calendar dates in whole-number arithmetic, never as milliseconds
// between two local midnights (a day on which the clocks change is 23 or 25 hours long) and
// never through Date (which maps years below 100 into the 1900s and gives up beyond year
// 275,760), so every year the core stores gives a whole number of days.

const MONTHS_PER_YEAR = 12;
export const EXPIRY_WARNING_DAYS = 60;

function whole_number(value) {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return Number.isSafeInteger(n) ? n : null;
}

// The card's expiry as { month, year }, or null when it does not carry both (or carries a
// month outside 1 to 12).
export function card_expiry(card) {
  const month = whole_number(card?.expiry_month);
  const year = whole_number(card?.expiry_year);
  if (month === null || year === null || month < 1 || month > MONTHS_PER_YEAR) return null;
  return { month, year };
}

function is_leap_year(year) {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function days_in_month(year, month) {
  if (month === 2) return is_leap_year(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
function day_number(year, month, day) {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const year_of_era = y - era * 400;
  const shifted_month = (month + 9) % MONTHS_PER_YEAR;
  const day_of_year = Math.floor((153 * shifted_month + 2) / 5) + day - 1;
  const day_of_era = year_of_era * 365 + Math.floor(year_of_era / 4) - Math.floor(year_of_era / 100) + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Whole days from today (the local calendar date) to the last day of the card's expiry month:
// 0 on that day, negative after it; null when the card has no complete expiry.
export function days_until_expiry(card, today = new Date()) {
  const expiry = card_expiry(card);
  if (!expiry) return null;
  const last_day = day_number(expiry.year, expiry.month, days_in_month(expiry.year, expiry.month));
  return last_day - day_number(today.getFullYear(), today.getMonth() + 1, today.getDate());
}

// "Expired", "Expires today", "Expires in N day(s)" up to 60 days, else the empty text.
export function expiry_notice_text(card, today = new Date()) {
  const days = days_until_expiry(card, today);
  if (days === null || days > EXPIRY_WARNING_DAYS) return '';
  if (days < 0) return 'Expired';
  if (days === 0) return 'Expires today';
  return `Expires in ${days} ${days === 1 ? 'day' : 'days'}`;
}
