// How many days a card has left: from today's local date to the last day of its expiry month.
// Days are counted between calendar dates, never as milliseconds between two local midnights,
// which a daylight-saving change makes an hour shorter or longer than whole days.

const MONTHS_PER_YEAR = 12;

function is_leap_year(year) {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function days_in_month(year, month) {
  if (month === 2) return is_leap_year(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12), in whole-number
// arithmetic, so any year the core stores works (Date would map years below 100 into the 1900s
// and give up beyond year 275,760).
function day_number(year, month, day) {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const year_of_era = y - era * 400;
  const shifted_month = (month + 9) % MONTHS_PER_YEAR;
  const day_of_year = Math.floor((153 * shifted_month + 2) / 5) + day - 1;
  const day_of_era = year_of_era * 365 + Math.floor(year_of_era / 4) - Math.floor(year_of_era / 100) + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

function is_whole(value) {
  return typeof value === 'number' && Number.isInteger(value);
}

// Null without both a month (1 to 12) and a year; 0 on the month's last day, negative after it.
export function days_until_expiry(card) {
  const month = card?.expiry_month;
  const year = card?.expiry_year;
  if (!is_whole(month) || !is_whole(year) || month < 1 || month > MONTHS_PER_YEAR) return null;
  const last_day = day_number(year, month, days_in_month(year, month));
  const today = new Date();
  return last_day - day_number(today.getFullYear(), today.getMonth() + 1, today.getDate());
}

export function expiry_notice_text(card) {
  const days = days_until_expiry(card);
  if (days === null || days > 60) return '';
  if (days < 0) return 'Expired';
  if (days === 0) return 'Expires today';
  return `Expires in ${days} ${days === 1 ? 'day' : 'days'}`;
}
