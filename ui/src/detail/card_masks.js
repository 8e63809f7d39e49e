// How a card's secrets look while masked, and its number grouped for reading. Every result is
// plain text: the views set it with textContent, never as markup.

const BULLET = '•';
const MASKED_NUMBER = '••••';
export const MASKED_CVV = '•••';
export const NO_VALUE = '—';

function digits_of(text) {
  return text.replace(/[^0-9]/g, '');
}

// "•••• 3456" for a number of four digits or more; fewer give four bullets alone.
export function mask_card_number(number) {
  if (typeof number !== 'string') return MASKED_NUMBER;
  const digits = digits_of(number);
  return digits.length >= 4 ? `${MASKED_NUMBER} ${digits.slice(-4)}` : MASKED_NUMBER;
}

// "1234 5678 9012 3456": groups of four from the left.
export function group_card_number(number) {
  if (typeof number !== 'string') return '';
  return digits_of(number).replace(/(\d{4})(?=\d)/g, '$1 ');
}

// The first word in clear, one bullet for every character after the first blank. A name of
// one word shows whole.
export function mask_cardholder(name) {
  if (typeof name !== 'string') return NO_VALUE;
  const trimmed = name.trim();
  if (trimmed === '') return NO_VALUE;
  const blank = trimmed.indexOf(' ');
  if (blank < 0) return trimmed;
  const rest = [...trimmed.slice(blank + 1)].length;
  return `${trimmed.slice(0, blank)} ${BULLET.repeat(rest)}`;
}
