// What the office's forms send: the entries of a form, as typed, become the
// request its endpoint takes ({request}), or a message saying what to put
// right ({error}) so that nothing is sent. The server checks everything
// again; these catch what can be seen before sending.
import { is_date_text } from './dates.js';
import { parse_rupees } from './money.js';
import { time_of_day_text } from './time_of_day.js';

const MAX_LOCK_MINUTES = 24 * 60;
const ROLES = ['operator', 'clerk'];
const BALANCE_MOVES = ['credit', 'debit'];

function text(value) {
  return String(value ?? '').trim();
}

// "Enter the user name." for the first of the named entries left empty.
function missing(values, labels) {
  const empty = Object.keys(labels).find((name) => text(values[name]) === '');
  return empty === undefined ? null : `Enter the ${labels[empty]}.`;
}

function with_optional(request, optional) {
  for (const [name, value] of Object.entries(optional)) if (value !== '') request[name] = value;
  return request;
}

// A new counter: {username, name, password, balance?}; no opening balance,
// or 0, opens it empty.
export function counter_request(values) {
  const error = missing(values, { username: 'user name', name: 'name', password: 'password' });
  if (error) return { error };
  const request = { username: text(values.username), name: text(values.name), password: values.password };
  const balance = text(values.balance);
  if (balance === '' || /^0+(\.0{1,2})?$/.test(balance)) return { request };
  const amount = parse_rupees(balance);
  if (amount === null) return { error: 'The opening balance must be a positive amount with at most two decimals.' };
  return { request: { ...request, balance: amount } };
}

// A new market: {name, bet_lock_time (whole minutes before each draw's
// end), is_fixed}.
export function market_request(values) {
  const error = missing(values, { name: 'name of the market' });
  if (error) return { error };
  const lock = text(values.bet_lock_time);
  if (lock !== '' && !(/^\d{1,4}$/.test(lock) && Number(lock) <= MAX_LOCK_MINUTES))
    return { error: `The bet lock must be whole minutes from 0 to ${MAX_LOCK_MINUTES}.` };
  return { request: { name: text(values.name), bet_lock_time: Number(lock), is_fixed: values.is_fixed === true } };
}

// A draw added to a market's daily schedule: {market_id, round_start,
// round_end (HH:mm:ss), m_type?, o_type?, from_date? (held from that day)}.
export function draw_request(values) {
  const market_id = text(values.market_id);
  if (!/^[1-9]\d*$/.test(market_id)) return { error: 'Choose the market.' };
  const round_start = time_of_day_text(values.round_start);
  if (!round_start) return { error: 'The round start must be a time HH:mm:ss (e.g. 14:30:00).' };
  const round_end = time_of_day_text(values.round_end);
  if (!round_end) return { error: 'The round end must be a time HH:mm:ss (e.g. 14:45:00).' };
  if (round_end <= round_start) return { error: 'A draw must end after it starts (on the same day).' };
  const from_date = text(values.from_date);
  if (from_date !== '' && !is_date_text(from_date)) return { error: 'The first day must be a date YYYY-MM-DD.' };
  const request = { market_id: Number(market_id), round_start, round_end };
  return { request: with_optional(request, { m_type: text(values.m_type), o_type: text(values.o_type), from_date }) };
}

// A new admin of the office: {username, name, password, role}.
export function admin_request(values) {
  const error = missing(values, { username: 'user name', name: 'name', password: 'password' });
  if (error) return { error };
  if (!ROLES.includes(values.role)) return { error: 'Choose the role: operator or clerk.' };
  return {
    request: { username: text(values.username), name: text(values.name), password: values.password, role: values.role },
  };
}

// A message to every counter, or to the one counter named by `username`.
export function message_request(values) {
  const error = missing(values, { message: 'message' });
  if (error) return { error };
  return { request: with_optional({ message: text(values.message) }, { username: text(values.username) }) };
}

// Money put on or taken off a counter's balance: {username, type ("credit"
// or "debit"), amount, remarks?}.
export function balance_request(values) {
  const error = missing(values, { username: "counter's user name" });
  if (error) return { error };
  if (!BALANCE_MOVES.includes(values.type)) return { error: 'Choose credit or debit.' };
  const amount = parse_rupees(values.amount);
  if (amount === null) return { error: 'The amount must be a positive amount with at most two decimals.' };
  const request = { username: text(values.username), type: values.type, amount };
  return { request: with_optional(request, { remarks: text(values.remarks) }) };
}
