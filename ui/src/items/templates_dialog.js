// The templates dialog: one card per template, by category; a card opens the editor with it.
import { by_id, el } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { open_entry_editor } from './entry_editor.js';
import { find_template, templates_by_category } from './templates.js';

function template_card(template) {
  return el('button', {
    type: 'button', class: `template-card template-card--${template.id}`, 'data-template-id': template.id, title: template.label,
  },
  el('span', { class: 'template-card-icon' }, el('span', { 'data-icon': template.icon })),
  el('span', { class: 'template-card-label' }, template.label),
  el('span', { class: 'template-card-desc' }, template.description));
}

function template_section({ category, templates }) {
  return el('section', { class: 'templates-section' },
    el('h3', { class: 'templates-section-title' }, category),
    el('div', { class: 'templates-section-grid' }, templates.map(template_card)));
}

// Rebuilt at every opening.
function open_templates_modal() {
  const grid = by_id('templates-grid');
  grid.replaceChildren(...templates_by_category().map(template_section));
  inject_icons(grid);
  grid.scrollTop = 0;
  open_dialog('templates-modal');
}

function close_templates_modal() {
  close_dialog('templates-modal');
}

function choose_template(event) {
  const card = event.target.closest?.('.template-card');
  if (!card) return;
  const template = find_template(card.getAttribute('data-template-id'));
  close_templates_modal();
  open_entry_editor(template);
}

export function wire_templates_dialog() {
  register_dialog('templates-modal', { focus: '.modal' });
  by_id('templates-btn')?.addEventListener('click', open_templates_modal);
  by_id('templates-modal-close')?.addEventListener('click', close_templates_modal);
  by_id('templates-grid')?.addEventListener('click', choose_template);
}
