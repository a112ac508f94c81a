// The office's frame: who is logged in, the menu, and the screen the
// address's fragment names (#results, #counters, ...), each screen a module
// of its own loaded when first shown.
import { current_admin, log_out } from './api.js';
import { element, replace_children } from './dom.js';

// [fragment, label, module, least role]; groups start with a heading.
const MENU = [
  ['Results'],
  ['results', 'Declare and correct', 'results', 'clerk'],
  ['cancel', 'Cancel a draw', 'cancel_draw', 'operator'],
  ['Lists'],
  ['counters', 'Counters', 'counters', 'clerk'],
  ['markets', 'Markets', 'markets', 'clerk'],
  ['draws', 'Draws', 'draws', 'clerk'],
  ['tickets', 'Tickets', 'tickets', 'clerk'],
  ['mobile-users', 'Mobile users', 'mobile_users', 'clerk'],
  ['transfers', 'Transfers', 'transfers', 'clerk'],
  ['withdrawals', 'Withdrawals', 'withdrawals', 'clerk'],
  ['Reports'],
  ['sales', 'Sales', 'sales', 'clerk'],
  ['sales-by-hour', 'Sales by hour', 'sales_by_hour', 'clerk'],
  ['draw-profit', 'Profit per draw', 'draw_profit', 'clerk'],
  ['liability', 'Liability', 'liability', 'clerk'],
  ['Office'],
  ['messages', 'Messages', 'messages', 'clerk'],
  ['admins', 'Admins', 'admins', 'operator'],
  ['settings', 'Settings', 'settings', 'clerk'],
  ['audit', 'Audit log', 'audit', 'clerk'],
];

const screen = document.getElementById('screen');
const title = document.getElementById('screen-title');
const menu = document.getElementById('menu');
let admin = null;

function entries() {
  return MENU.filter((entry) => entry.length > 1 && (entry[3] === 'clerk' || admin.role === 'operator'));
}

function draw_menu(current) {
  replace_children(
    menu,
    MENU.filter((entry) => entry.length === 1 || entries().includes(entry)).map((entry) =>
      entry.length === 1
        ? element('h2', { class: 'mt-3 px-2 text-xs uppercase tracking-wide text-slate-400' }, entry[0])
        : element(
            'a',
            {
              href: `#${entry[0]}`,
              class: entry[0] === current ? 'rounded bg-slate-600 px-2 py-1' : 'rounded px-2 py-1 hover:bg-slate-700',
              'aria-current': entry[0] === current ? 'page' : null,
            },
            entry[1],
          ),
    ),
  );
}

// Screens asked for so far: a screen whose module comes in after another
// was asked for is not drawn.
let screens_asked = 0;

async function show_screen() {
  const asked = ++screens_asked;
  const wanted = window.location.hash.slice(1);
  const entry = entries().find((candidate) => candidate[0] === wanted) || entries()[0];
  draw_menu(entry[0]);
  title.textContent = entry[1];
  replace_children(screen, element('p', { class: 'text-gray-500' }, 'Loading…'));
  const module = await import(`./screens/${entry[2]}.js`);
  if (asked !== screens_asked) return;
  replace_children(screen, module.render(admin));
}

async function start() {
  admin = await current_admin();
  document.getElementById('who').textContent = `${admin.name} (${admin.username}, ${admin.role})`;
  document.getElementById('logout').addEventListener('click', async () => {
    await log_out().catch(() => null);
    window.location.assign('/office/');
  });
  window.addEventListener('hashchange', show_screen);
  await show_screen();
}

start().catch((error) => {
  replace_children(screen, element('p', { class: 'office-notice-error' }, error.message));
});
