// A master password never stays in a form field once it has been used or the vault has gone.
import { by_id } from '../frame/dom.js';
import { update_strength_meter } from '../shared/password_strength.js';
import { forget_on_lock } from '../shared/forget.js';

export function forget_typed_passwords() {
  for (const id of ['setup-password', 'setup-confirm', 'master-password']) {
    const field = by_id(id);
    if (field) field.value = '';
  }
  update_strength_meter('');
}

forget_on_lock(forget_typed_passwords);
