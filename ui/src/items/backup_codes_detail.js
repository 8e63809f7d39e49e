// The backup-code list's detail view. (First version: the name only.)
import { el } from '../frame/dom.js';
import { clear_detail_state, detail_panel } from '../vault/detail_panel.js';

export function render_backup_codes_detail(list) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.replaceChildren(el('div', { class: 'detail-view', 'data-backupcode-id': list.id }, el('h2', {}, list.name || 'Untitled')));
}
