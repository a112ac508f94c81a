// A form that sends one request (a new counter, market, draw, admin, a
// message, a balance move): its entries are checked by a rule before
// anything is sent, the rule's or the server's message shown in its notice.
// While it is out nothing in the form can be changed. Once the server has
// done it the form empties and its button waits for the next entry, so the
// second press of a double click sends nothing.
import { run_action } from './actions.js';
import { element, field } from './dom.js';
import { notice_area, show_error } from './notice.js';

// config: {title, fields: [[name, label, control]], check(values) ->
// {request} | {error}, send(request) -> promise of the answer's data,
// button: its label, done(data, request) -> the message shown,
// after(data, request): what follows (a list reloads), keep: the entries
// that stay for the next request}. A checkbox's value is whether it is
// ticked.
export function request_form(config) {
  const notice = notice_area();
  const button = element('button', { class: 'office-button-primary', type: 'submit' }, config.button);
  const values = () =>
    Object.fromEntries(
      config.fields.map(([name, , control]) => [name, control.type === 'checkbox' ? control.checked : control.value]),
    );
  // While a request is out its entries stay as they were sent.
  const set_fields_disabled = (disabled) => {
    for (const [, , control] of config.fields) control.disabled = disabled;
  };
  const form = element(
    'form',
    {
      class: 'flex flex-wrap items-end gap-3',
      onsubmit: async (event) => {
        event.preventDefault();
        if (button.disabled) return;
        const checked = config.check(values());
        if (checked.error) return show_error(notice, checked.error);
        set_fields_disabled(true);
        const data = await run_action(
          button,
          notice,
          () => config.send(checked.request),
          (answer) => config.done(answer, checked.request),
        );
        set_fields_disabled(false);
        if (data === null) return;
        const kept = (config.keep || []).map((name) => [form.elements[name], form.elements[name].value]);
        form.reset();
        for (const [control, value] of kept) control.value = value;
        button.disabled = true;
        form.addEventListener('input', () => (button.disabled = false), { once: true });
        if (config.after) config.after(data, checked.request);
      },
    },
    config.fields.map(([name, label, control]) => {
      control.name = name;
      return field(label, control);
    }),
    button,
  );
  const node = element(
    'section',
    { class: 'flex flex-col gap-2', 'data-form': config.title },
    element('h3', { class: 'font-semibold' }, config.title),
    form,
    notice,
  );
  return { node, form, button, notice };
}
