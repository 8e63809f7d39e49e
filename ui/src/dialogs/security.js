// The security-and-encryption dialog: how the vault is protected, and a proof on request that
// the file the program uses is the encrypted one (its path, SHA-256, size and first bytes), which
// the user can check with a hashing tool of the system. The proof's texts are English in every
// language, like the commands it quotes.
import * as core from '../frame/command_client.js';
import { by_id, el, hide, show } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';

const DIALOG = 'security-modal';

const how_to = () => by_id(DIALOG).querySelector('.security-verify-how');

function hide_proof() {
  hide(by_id('security-verify-result'));
}

export function open_security_dialog() {
  open_dialog(DIALOG);
  inject_icons(by_id(DIALOG));
}

function close_security_dialog() {
  close_dialog(DIALOG);
}

function code(text, attributes = {}) {
  const classes = ['security-verify-code', attributes.class].filter(Boolean).join(' ');
  return el('code', { ...attributes, class: classes }, text);
}

function proof_row(label, value) {
  return el('div', { class: 'security-verify-row' }, el('span', { class: 'security-verify-label' }, label), value);
}

function show_result(icon, outcome, title, detail) {
  const icon_box = by_id('security-verify-result-icon');
  icon_box.className = `security-verify-result-icon ${outcome}`;
  icon_box.replaceChildren(el('span', { 'data-icon': icon }));
  by_id('security-verify-result-title').textContent = title;
  by_id('security-verify-result-detail').replaceChildren(...detail);
  show(by_id('security-verify-result'));
  inject_icons(by_id('security-verify-result'));
}

function show_proof(answer) {
  const path = String(answer.vault_path ?? '');
  show_result('check', 'success', 'Vault file proof', [
    proof_row('File', code(path, { id: 'security-verify-path' })),
    proof_row('SHA-256', code(String(answer.file_hash_sha256 ?? ''), { id: 'security-verify-hash', class: 'security-verify-hash' })),
    proof_row('Size', el('span', {}, `${answer.file_size_bytes} bytes`)),
    proof_row('First 32 bytes (hex)', code(String(answer.first_bytes_hex ?? ''))),
  ]);
  by_id('security-verify-path-placeholder').textContent = path;
  show(how_to());
}

function show_failure(message) {
  show_result('shield', 'error', 'Verification failed', [el('span', {}, message)]);
  hide(how_to());
}

async function run_vault_proof() {
  const button = by_id('security-verify-run');
  await run_busy('running_vault_proof', button, null, async () => {
    hide_proof();
    by_id('security-verify-result-icon').replaceChildren();
    const ticket = epoch_ticket();
    try {
      const answer = await core.verify_security();
      if (!epoch_unchanged(ticket)) return;
      if (answer?.ok === true) show_proof(answer);
      else show_failure(typeof answer?.message === 'string' && answer.message !== '' ? answer.message : 'Unknown error');
    } catch (e) {
      if (!epoch_unchanged(ticket)) return;
      by_id('security-verify-path-placeholder').textContent = '';
      show_failure(core.failure_text(e));
    }
  });
}

export function wire_security_dialog() {
  register_dialog(DIALOG, {
    on_escape: close_security_dialog,
    // each opening starts without the last proof; it shows again only when asked for
    reset: hide_proof,
    focus: '.modal-security',
  });
  by_id('security-btn')?.addEventListener('click', open_security_dialog);
  by_id('security-modal-close')?.addEventListener('click', close_security_dialog);
  by_id('security-verify-run')?.addEventListener('click', () => { run_vault_proof(); });
}
