// Counters: search, balances, online state; disable or enable a counter and
// set a new password for it.
import { post } from '../api.js';
import { run_action } from '../actions.js';
import { element, field, input, replace_children } from '../dom.js';
import { paged_list } from '../paged_list.js';

export function render() {
  const password_area = element('div');

  function password_form(row, notice) {
    const password = input({ type: 'password', name: 'password', autocomplete: 'new-password', minlength: 6 });
    const save = element('button', { class: 'office-button-primary', type: 'submit' }, 'Set password');
    replace_children(
      password_area,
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
            if (done) replace_children(password_area);
          },
        },
        field(`New password for ${row.username}`, password),
        save,
      ),
    );
    password.focus();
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
    row_actions: (row, reload, notice) => {
      const toggle = element('button', { class: 'office-button', type: 'button' }, row.disabled ? 'Enable' : 'Disable');
      toggle.addEventListener('click', async () => {
        const done = await run_action(
          toggle,
          notice,
          () => post('/admin/counter/disable', { username: row.username, disabled: !row.disabled }),
          `${row.username} is ${row.disabled ? 'enabled' : 'disabled'}.`,
        );
        if (done) reload();
      });
      return [
        toggle,
        ' ',
        element(
          'button',
          { class: 'office-button', type: 'button', onclick: () => password_form(row, notice) },
          'Password…',
        ),
      ];
    },
  });
  list.reload(1);
  return element('div', { class: 'flex flex-col gap-3' }, list.node, password_area);
}
