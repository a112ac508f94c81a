// Amounts as the office shows and takes them: rupees with paise, digits
// grouped the Indian way (12,34,567.50), worked in whole paise so that no
// binary fraction shows.

const MAX_RUPEES = 10000000; // the API's ceiling of one amount: 1 crore

function group_indian(digits) {
  if (digits.length <= 3) return digits;
  const last_three = digits.slice(-3);
  const rest = digits.slice(0, -3);
  const pairs = rest.replace(/\B(?=(\d{2})+(?!\d))/g, ',');
  return `${pairs},${last_three}`;
}

// "12,34,567.50" for 1234567.5; "-250.00" for -250; "" for no number.
export function format_rupees(amount) {
  if (amount === null || amount === undefined || amount === '' || !Number.isFinite(Number(amount))) return '';
  const paise = Math.round(Number(amount) * 100);
  const sign = paise < 0 ? '-' : '';
  const whole = Math.floor(Math.abs(paise) / 100);
  const fraction = String(Math.abs(paise) % 100).padStart(2, '0');
  return `${sign}${group_indian(String(whole))}.${fraction}`;
}

// The amount an operator typed, as the number the API takes; null when it is
// not a positive amount with at most two decimals and at most 1 crore.
export function parse_rupees(text) {
  const trimmed = String(text ?? '')
    .trim()
    .replace(/,/g, '');
  if (!/^\d+(\.\d{1,2})?$/.test(trimmed)) return null;
  const amount = Number(trimmed);
  if (amount <= 0 || amount > MAX_RUPEES) return null;
  return amount;
}
