// The operator's settings: payout rates by bet kind, the commission rate
// and the stake limits. Clerks see them; only an operator saves them.
import { get, post } from '../api.js';
import { run_action } from '../actions.js';
import { element, field, input, replace_children } from '../dom.js';
import { notice_area, show_error } from '../notice.js';

const LIMITS = [
  ['commission_rate_bp', 'Commission (basis points of sales)'],
  ['max_stake_per_ticket', 'Largest stake of a ticket (rupees)'],
  ['max_stake_per_number_per_draw', 'Largest stake on a number in a draw (rupees)'],
];

export function render(admin) {
  const notice = notice_area();
  const form_area = element('div');

  function form_of(settings) {
    const rates = Object.fromEntries(
      Object.entries(settings.payout_rates || {}).map(([kind, rate]) => [
        kind,
        input({ type: 'number', min: 0, step: 'any', value: rate, name: kind }),
      ]),
    );
    const limits = Object.fromEntries(
      LIMITS.map(([name]) => [name, input({ type: 'number', min: 0, step: 'any', value: settings[name], name })]),
    );
    const save = element(
      'button',
      { class: 'office-button-primary', type: 'submit', disabled: admin.role !== 'operator' },
      'Save settings',
    );
    return element(
      'form',
      {
        class: 'flex max-w-xl flex-col gap-3',
        onsubmit: async (event) => {
          event.preventDefault();
          const request = {
            payout_rates: Object.fromEntries(
              Object.entries(rates).map(([kind, control]) => [kind, Number(control.value)]),
            ),
          };
          for (const [name, control] of Object.entries(limits)) request[name] = Number(control.value);
          await run_action(save, notice, () => post('/admin/settings', request), 'Settings saved.');
        },
      },
      element('h3', { class: 'font-semibold' }, 'Payout rates (paid for 1 rupee staked)'),
      element(
        'div',
        { class: 'grid grid-cols-2 gap-3' },
        Object.entries(rates).map(([kind, control]) => field(kind, control)),
      ),
      element('h3', { class: 'font-semibold' }, 'Commission and limits'),
      LIMITS.map(([name, label]) => field(label, limits[name])),
      save,
    );
  }

  get('/admin/settings').then(
    (settings) => replace_children(form_area, form_of(settings)),
    (error) => show_error(notice, error.message),
  );
  return element('div', { class: 'flex flex-col gap-3' }, notice, form_area);
}
