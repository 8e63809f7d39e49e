// The star of the 2FA, backup-code and card details: the flip shows at once, and is put back
// with a toast when the core refuses it. One flip at a time, so two quick presses cannot reach
// the core out of order.
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { render_current_list } from '../vault/lists.js';

// records: every copy of the item whose flag flips (the drawn record, the list's record);
// send(favorite) asks the core; redraw() draws the detail again while it still shows the item.
export function flip_favorite({ records, send, redraw }) {
  return run_busy('flipping_item_favorite', null, null, async () => {
    const before = records[0].favorite === true;
    const set = (value) => {
      for (const record of records) record.favorite = value;
      redraw();
      render_current_list();
    };
    set(!before);
    try {
      await send(!before);
    } catch {
      set(before);
      show_toast('Failed to update favorite', 'error');
    }
  });
}
