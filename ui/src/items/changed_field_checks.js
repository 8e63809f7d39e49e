// The page's own field checks (a required field, a URL, a range of years) in an editor filled
// from a stored item hold only for the fields the user changed. The core keeps records these
// checks would refuse (an imported login's URL without a scheme, a card that expired years
// ago), and a save that changes something else must not fail on them. A new item, or a field
// that was changed, is checked as the engine checks a form, with its own message.
//
// The form is sent unchecked by the engine (noValidate); the editor asks `changed_fields_pass`
// before it saves.

const filled_values = new WeakMap();

const checked_fields = (form) => [...form.elements].filter((field) => field.willValidate);

export function check_changed_fields_only(form) {
  if (form) form.noValidate = true;
}

// After filling the form from a stored item: what each field the checks refuse held then. A
// field they accept is checked whether changed or not, so no other value (a password) is kept.
export function remember_filled_values(form) {
  const refused = checked_fields(form).filter((field) => !field.validity.valid);
  filled_values.set(form, new Map(refused.map((field) => [field, field.value])));
}

// A form for a new item, or an editor closed: every field is checked.
export function forget_filled_values(form) {
  filled_values.delete(form);
}

// A number field holding text it cannot read answers an empty value: that is a change too.
function unchanged(field, filled) {
  return filled !== undefined && filled.has(field) && filled.get(field) === field.value && !field.validity.badInput;
}

// Answers whether the form may be saved; when not, the first field at fault shows the engine's
// message and has the focus.
export function changed_fields_pass(form) {
  const filled = filled_values.get(form);
  for (const field of checked_fields(form)) {
    if (field.validity.valid || unchanged(field, filled)) continue;
    field.reportValidity();
    return false;
  }
  return true;
}
