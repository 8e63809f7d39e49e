// The login editor's openings and closings, counted: its password field, its generator and the
// editor itself compare the count an answer was asked under, so an answer meant for an earlier
// opening is dropped.
let openings = 0;

export const entry_editor_opening = () => openings;

export function count_entry_editor_opening() {
  openings += 1;
}
