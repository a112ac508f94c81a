// The back office's rule modules, imported as the pages import them: money
// shown and read, requests and CSV addresses, paging, chart scale, panes,
// draw actions, request keys, report totals, times of day and what the
// create forms send.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { format_rupees, parse_rupees } from '../../office/rules/money.js';
import { compact_request, csv_address, query_of, refusal_message } from '../../office/rules/requests.js';
import { clamp_page, page_count, paging_moves, range_text } from '../../office/rules/paging.js';
import { bar_boxes, round_ceiling, tick_values } from '../../office/rules/chart_scale.js';
import { is_pane, result_of_panes, result_text } from '../../office/rules/result_panes.js';
import { draw_actions } from '../../office/rules/draw_status.js';
import { PendingKeys, outcome_unknown } from '../../office/rules/request_keys.js';
import { column_totals } from '../../office/rules/totals.js';
import { columns_of_rows } from '../../office/rules/columns.js';
import { is_date_text, shift_date } from '../../office/rules/dates.js';
import { time_of_day_text } from '../../office/rules/time_of_day.js';
import {
  admin_request,
  balance_request,
  counter_request,
  draw_request,
  market_request,
  message_request,
} from '../../office/rules/form_requests.js';

test('rupees are shown with paise and Indian grouping, and read back only when valid', () => {
  const shown = [
    [0, '0.00'],
    [2.5, '2.50'],
    [999, '999.00'],
    [1000, '1,000.00'],
    [123456.7, '1,23,456.70'],
    [12345678.9, '1,23,45,678.90'],
    [-1500.25, '-1,500.25'],
    [0.1 + 0.2, '0.30'],
    ['250.5', '250.50'],
    [null, ''],
    ['abc', ''],
  ];
  for (const [amount, text] of shown) assert.equal(format_rupees(amount), text, `${amount}`);
  const read = [
    ['12.50', 12.5],
    [' 1,000 ', 1000],
    ['10000000', 10000000],
    ['10000000.01', null],
    ['0', null],
    ['1.005', null],
    ['-5', null],
    ['1e3', null],
    ['', null],
  ];
  for (const [text, amount] of read) assert.equal(parse_rupees(text), amount, `"${text}"`);
});

test('a GET request is the percent-encoded JSON of its filled fields; its CSV drops the paging', () => {
  assert.deepEqual(compact_request({ a: '', b: null, c: undefined, d: 0, e: false, f: 'x' }), {
    d: 0,
    e: false,
    f: 'x',
  });
  assert.equal(query_of({}), '');
  assert.equal(query_of({ search: '' }), '');
  const query = query_of({ search: 'a&b=c+d %', page: 2 });
  assert.match(query, /^\?%7B/);
  assert.equal(query.includes('&'), false);
  assert.equal(query.includes('+'), false);
  assert.deepEqual(JSON.parse(decodeURIComponent(query.slice(1))), { search: 'a&b=c+d %', page: 2 });
  const csv = csv_address('/admin/audit', { from: '2026-01-01', admin: '', page: 3, page_size: 50 });
  assert.equal(csv, `/admin/audit.csv?${encodeURIComponent('{"from":"2026-01-01"}')}`);
  assert.equal(csv_address('/admin/reports/liability', { page: 1 }), '/admin/reports/liability.csv');
});

test("a refusal is shown in the server's words, with a fallback when it gave none", () => {
  assert.equal(refusal_message(422, { message: 'Too little balance' }), 'Too little balance');
  assert.match(refusal_message(0, null), /cannot be reached/);
  assert.match(refusal_message(502, { message: '  ' }), /HTTP 502/);
});

test('paging: counts, clamping, the range shown and the moves allowed', () => {
  const cases = [
    // total, page_size, page asked, pages, page shown, its range, previous, next
    [0, 25, 1, 1, 1, 'No rows', false, false],
    [25, 25, 1, 1, 1, '1–25 of 25', false, false],
    [26, 25, 2, 2, 2, '26–26 of 26', true, false],
    [120, 25, 2, 5, 2, '26–50 of 120', true, true],
    [120, 100, 9, 2, 2, '101–120 of 120', true, false],
    [120, 25, 0, 5, 1, '1–25 of 120', false, true],
    [120, 25, Number.NaN, 5, 1, '1–25 of 120', false, true],
  ];
  for (const [total, size, asked, pages, shown, range, previous, next] of cases) {
    const what = `page ${asked} of ${total} by ${size}`;
    assert.equal(page_count(total, size), pages, what);
    assert.equal(clamp_page(asked, total, size), shown, what);
    assert.equal(range_text(shown, size, total), range, what);
    assert.deepEqual(paging_moves(shown, size, total), { previous, next }, what);
  }
  assert.equal(range_text(9, 100, 120), '0 of 120', 'a page past the end');
});

test('the chart axis ends on a round number at or above the largest value', () => {
  const cases = [
    [0, 1],
    [-5, 1],
    [0.3, 0.5],
    [1, 1],
    [1.01, 2],
    [3, 5],
    [7, 10],
    [10, 10],
    [101, 200],
    [250000, 500000],
  ];
  for (const [largest, ceiling] of cases) assert.equal(round_ceiling(largest), ceiling, `${largest}`);
  assert.deepEqual(tick_values(200), [0, 50, 100, 150, 200]);
});

test('bars stand on the bottom in proportion to their values, within the plot', () => {
  const { ceiling, boxes } = bar_boxes([50, 100, 0, -10], { width: 400, height: 200, gap_ratio: 0.5 });
  assert.equal(ceiling, 100);
  assert.deepEqual(
    boxes.map((box) => [box.x, box.y, box.width, box.height]),
    [
      [25, 100, 50, 100],
      [125, 0, 50, 200],
      [225, 200, 50, 0],
      [325, 200, 50, 0],
    ],
  );
  assert.deepEqual(bar_boxes([], { width: 100, height: 50 }).boxes, []);
});

test('panes make the result the server declares, 0 ranking above 9', () => {
  for (const pane of ['128', '190', '100', '000', '777', '234']) assert.equal(is_pane(pane), true, pane);
  for (const pane of ['019', '321', '12', '1234', '12a', '', '091']) assert.equal(is_pane(pane), false, pane);
  assert.deepEqual(result_of_panes('128', ''), { result: { triple: '128', single: '1', jodi: '-1', triple2: '' } });
  assert.deepEqual(result_of_panes(' 128 ', '590'), {
    result: { triple: '128', single: '1', jodi: '14', triple2: '590' },
  });
  assert.match(result_of_panes('019', '').error, /open pane/);
  assert.match(result_of_panes('128', '95').error, /close pane/);
  assert.equal(result_text({ triple: '128', single: '1', jodi: '-1', triple2: '' }), '128-1');
  assert.equal(result_text({ triple: '128', single: '1', jodi: '14', triple2: '590' }), '128-14-590');
  assert.equal(result_text(null), '');
});

test('what may be done with a draw follows its status', () => {
  const cases = {
    open: { declare: false, correct: false, cancel: true },
    locked: { declare: false, correct: false, cancel: true },
    ended: { declare: true, correct: false, cancel: true },
    declared: { declare: false, correct: true, cancel: true },
    cancelled: { declare: false, correct: false, cancel: false },
    closed: { declare: false, correct: false, cancel: false },
  };
  for (const [status, actions] of Object.entries(cases)) assert.deepEqual(draw_actions(status), actions, status);
});

test('a money action keeps its key until answered; another request gets another key', () => {
  let made = 0;
  const keys = new PendingKeys(() => `key-${++made}`);
  const first = keys.key_for('/admin/ticket/void', { ticket_id: '100000000001' });
  assert.equal(keys.key_for('/admin/ticket/void', { ticket_id: '100000000001' }), first, 'a retry reuses the key');
  assert.notEqual(keys.key_for('/admin/ticket/void', { ticket_id: '100000000002' }), first);
  assert.notEqual(keys.key_for('/admin/draw/cancel', { ticket_id: '100000000001' }), first, 'another path');
  const a = keys.key_for('/admin/draw/cancel', { game_id: 4, round_date: '2026-01-02' });
  assert.equal(
    keys.key_for('/admin/draw/cancel', { round_date: '2026-01-02', game_id: 4 }),
    a,
    'field order does not matter',
  );
  keys.answered('/admin/ticket/void', { ticket_id: '100000000001' });
  assert.notEqual(keys.key_for('/admin/ticket/void', { ticket_id: '100000000001' }), first, 'answered: a new action');
  for (const [status, unknown] of [
    [0, true],
    [500, true],
    [503, true],
    [400, false],
    [409, false],
    [422, false],
  ])
    assert.equal(outcome_unknown(status), unknown, `${status}`);
});

test('report totals add up in paise, and list columns follow the rows', () => {
  const rows = [{ sales: 0.1, net: 10.05, tickets: 3 }, { sales: 0.2, net: -2.01, tickets: 4 }, { sales: '1.15' }];
  assert.deepEqual(column_totals(rows, ['sales', 'net', 'tickets']), { sales: 1.45, net: 8.04, tickets: 7 });
  const columns = columns_of_rows([{ transfer_id: 3, amount: 5, wins_paid: 1, created_at: 'x', result: { a: 1 } }]);
  assert.deepEqual(
    columns.map((column) => [column.key, column.label, column.format]),
    [
      ['transfer_id', 'Transfer id', undefined],
      ['amount', 'Amount', 'money'],
      ['wins_paid', 'Wins paid', 'money'],
      ['created_at', 'Created at', undefined],
    ],
  );
  assert.deepEqual(columns_of_rows([]), []);
});

test('dates are real days of the calendar, shifted across months and years', () => {
  assert.equal(shift_date('2026-03-01', -1), '2026-02-28');
  assert.equal(shift_date('2024-02-28', 1), '2024-02-29');
  assert.equal(shift_date('2026-12-31', 1), '2027-01-01');
  for (const [text, valid] of [
    ['2026-02-28', true],
    ['2026-02-29', false],
    ['2026-13-01', false],
    ['26-01-01', false],
    [undefined, false],
  ])
    assert.equal(is_date_text(text), valid, `${text}`);
});

test('times of day are read as HH:mm:ss on the 24-hour clock', () => {
  const cases = [
    ['14:30:05', '14:30:05'],
    ['9:30', '09:30:00'],
    [' 09:30 ', '09:30:00'],
    ['00:00:00', '00:00:00'],
    ['23:59:59', '23:59:59'],
    ['24:00:00', null],
    ['12:60', null],
    ['12:30:60', null],
    ['1230', null],
    ['12:3', null],
    ['12:30:5', null],
    ['2:30 PM', null],
    ['', null],
    [undefined, null],
  ];
  for (const [text, time] of cases) assert.equal(time_of_day_text(text), time, `"${text}"`);
});

test('the create forms send what their endpoints take, or say what to put right first', () => {
  const counter = { username: ' ctr1 ', name: 'Counter One', password: ' secret ' };
  const market = { name: 'Night', bet_lock_time: '5', is_fixed: false };
  const draw = { market_id: '3', round_start: '9:00', round_end: '09:15:30', m_type: '', o_type: '', from_date: '' };
  const admin = { username: 'clerk2', name: 'Clerk Two', password: 'pw', role: 'clerk' };
  const money = { username: 'ctr1', type: 'credit', amount: '1,250.50', remarks: '' };
  // [rule, entries, the request sent | a pattern of the message]
  const cases = [
    [counter_request, counter, { username: 'ctr1', name: 'Counter One', password: ' secret ' }],
    [counter_request, { ...counter, balance: '500.5' }, { ...counter, username: 'ctr1', balance: 500.5 }],
    [counter_request, { ...counter, balance: '0' }, { ...counter, username: 'ctr1' }],
    [counter_request, { ...counter, balance: '-5' }, /opening balance/],
    [counter_request, { ...counter, name: '  ' }, /Enter the name/],
    [counter_request, { ...counter, password: '' }, /Enter the password/],
    [market_request, market, { name: 'Night', bet_lock_time: 5, is_fixed: false }],
    [
      market_request,
      { name: 'Fixed', bet_lock_time: '', is_fixed: true },
      { name: 'Fixed', bet_lock_time: 0, is_fixed: true },
    ],
    [market_request, { ...market, bet_lock_time: '1441' }, /whole minutes from 0 to 1440/],
    [market_request, { ...market, bet_lock_time: '2.5' }, /whole minutes/],
    [market_request, { ...market, name: '' }, /Enter the name of the market/],
    [draw_request, draw, { market_id: 3, round_start: '09:00:00', round_end: '09:15:30' }],
    [
      draw_request,
      { ...draw, m_type: ' b ', o_type: 'o', from_date: '2026-03-01' },
      {
        market_id: 3,
        round_start: '09:00:00',
        round_end: '09:15:30',
        m_type: 'b',
        o_type: 'o',
        from_date: '2026-03-01',
      },
    ],
    [draw_request, { ...draw, market_id: '' }, /Choose the market/],
    [draw_request, { ...draw, round_start: '9.00' }, /round start must be a time/],
    [draw_request, { ...draw, round_end: '25:00' }, /round end must be a time/],
    [draw_request, { ...draw, round_end: '09:00' }, /must end after it starts/],
    [draw_request, { ...draw, round_start: '23:45', round_end: '00:15' }, /must end after it starts/],
    [draw_request, { ...draw, from_date: '2026-02-30' }, /first day must be a date/],
    [admin_request, admin, admin],
    [admin_request, { ...admin, role: 'owner' }, /Choose the role/],
    [admin_request, { ...admin, username: '' }, /Enter the user name/],
    [message_request, { message: ' Closed at noon ', username: '' }, { message: 'Closed at noon' }],
    [message_request, { message: 'Hello', username: ' ctr1 ' }, { message: 'Hello', username: 'ctr1' }],
    [message_request, { message: ' ', username: 'ctr1' }, /Enter the message/],
    [balance_request, money, { username: 'ctr1', type: 'credit', amount: 1250.5 }],
    [
      balance_request,
      { ...money, type: 'debit', amount: '20', remarks: ' cash back ' },
      { username: 'ctr1', type: 'debit', amount: 20, remarks: 'cash back' },
    ],
    [balance_request, { ...money, amount: '0' }, /positive amount/],
    [balance_request, { ...money, amount: '' }, /positive amount/],
    [balance_request, { ...money, amount: '10.005' }, /positive amount/],
    [balance_request, { ...money, type: 'refund' }, /credit or debit/],
  ];
  for (const [rule, entries, expected] of cases) {
    const what = `${rule.name} ${JSON.stringify(entries)}`;
    const made = rule(entries);
    if (expected instanceof RegExp) {
      assert.equal(made.request, undefined, what);
      assert.match(made.error, expected, what);
    } else {
      assert.deepEqual(made, { request: expected }, what);
    }
  }
});
