// How strong a new master password is, and the setup form's meter that shows it.
import { by_id } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';

const LEVELS = [
  { label: null, bar: 'strength-weak', width: '0%' },
  { label: 'setup.strengthWeak', bar: 'strength-weak', width: '25%' },
  { label: 'setup.strengthFair', bar: 'strength-fair', width: '50%' },
  { label: 'setup.strengthGood', bar: 'strength-good', width: '75%' },
  { label: 'setup.strengthStrong', bar: 'strength-strong', width: '100%' },
  { label: 'setup.strengthStrong', bar: 'strength-strong', width: '100%' },
];

export function password_strength(password) {
  if (typeof password !== 'string' || password === '') return { level: 0, label: null };
  let level = 0;
  if (password.length >= 8) level += 1;
  if (password.length >= 12) level += 1;
  if (/[a-z]/.test(password) && /[A-Z]/.test(password)) level += 1;
  if (/[0-9]/.test(password)) level += 1;
  if (/[^a-zA-Z0-9]/.test(password)) level += 1;
  level = Math.min(level, 5);
  return { level, label: LEVELS[level].label };
}

export function update_strength_meter(password) {
  const { level, label } = password_strength(password);
  const fill = by_id('setup-strength-fill');
  if (fill) {
    fill.className = `strength-fill ${LEVELS[level].bar}`;
    fill.style.width = LEVELS[level].width;
  }
  const hint = by_id('setup-strength-hint');
  if (hint) hint.textContent = translate(label ?? 'setup.strengthHint');
}
