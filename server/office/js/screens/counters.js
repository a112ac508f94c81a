// Counters: search, balances, online state. An operator creates counters,
// disables or enables one, sets a new password for it and credits or debits
// its balance.
import { post } from '../api.js';
import { run_action } from '../actions.js';
import { balance_form } from '../balance_form.js';
import { element, field, input, replace_children } from '../dom.js';
import { paged_list } from '../paged_list.js';
import { request_form } from '../request_form.js';
import { counter_request } from '../../rules/form_requests.js';

function new_counter_form(created) {
  return request_form({
    title: 'New counter',
    fields: [
      ['username', 'User name', input({ maxlength: 40, autocomplete: 'off' })],
      ['name', 'Name', input({ maxlength: 100, autocomplete: 'off' })],
      ['password', 'Password', input({ type: 'password', autocomplete: 'new-password' })],
      ['balance', 'Opening balance (rupees, optional)', input({ inputmode: 'decimal', autocomplete: 'off' })],
    ],
    check: counter_request,
    send: (request) => post('/admin/counters', request),
    button: 'Create counter',
    done: (_data, request) => `Counter ${request.username} created.`,
    after: (_data, request) => created(request.username),
  });
}

export function render(admin) {
  const operator = admin.role === 'operator';
  const action_area = element('div');

  function password_form(row, notice) {
    const password = input({ type: 'password', name: 'password', autocomplete: 'new-password', minlength: 6 });
    const save = element('button', { class: 'office-button-primary', type: 'submit' }, 'Set password');
    replace_children(
      action_area,
      element(
        'form',
        {
          class: 'flex items-end gap-3',
          onsubmit: async (event) => {
            event.preventDefault();
            const done = await run_action(
              save,
              notice,
              () => post('/admin/counter/password', { username: row.username, password: password.value }),
              `${row.username} has a new password.`,
            );
            if (done) replace_children(action_area);
          },
        },
        field(`New password for ${row.username}`, password),
        save,
      ),
    );
    password.focus();
  }

  function show_balance_form(row, reload) {
    const form = balance_form(row.username, reload);
    replace_children(action_area, form.node);
    form.form.elements.amount.focus();
  }

  const list = paged_list({
    title: 'Counters',
    path: '/admin/list/counters',
    filters: [{ name: 'search', label: 'Name or user name' }],
    columns: [
      { key: 'username', label: 'User name' },
      { key: 'name', label: 'Name' },
      { key: 'balance', label: 'Balance', format: 'money' },
      { key: 'commission', label: 'Commission', format: 'money' },
      { key: 'last_login', label: 'Last login' },
      { key: 'online', label: 'Online', format: 'yes_no' },
      { key: 'disabled', label: 'Disabled', format: 'yes_no' },
    ],
    csv: true,
    row_actions: operator
      ? (row, reload, notice) => {
          const toggle = element(
            'button',
            { class: 'office-button', type: 'button' },
            row.disabled ? 'Enable' : 'Disable',
          );
          toggle.addEventListener('click', async () => {
            const done = await run_action(
              toggle,
              notice,
              () => post('/admin/counter/disable', { username: row.username, disabled: !row.disabled }),
              `${row.username} is ${row.disabled ? 'enabled' : 'disabled'}.`,
            );
            if (done) reload();
          });
          const action = (label, open) =>
            element('button', { class: 'office-button', type: 'button', onclick: open }, label);
          return [
            toggle,
            ' ',
            action('Password…', () => password_form(row, notice)),
            ' ',
            action('Balance…', () => show_balance_form(row, reload)),
          ];
        }
      : undefined,
  });
  list.reload(1);
  // A new counter is shown by itself in the list.
  const created = (username) => {
    list.controls.search.value = username;
    list.reload(1);
  };
  return element(
    'div',
    { class: 'flex flex-col gap-6' },
    operator ? new_counter_form(created).node : null,
    element('div', { class: 'flex flex-col gap-3' }, list.node, action_area),
  );
}
