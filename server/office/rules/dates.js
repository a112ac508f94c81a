// Dates as the API writes them: YYYY-MM-DD, days of the local calendar.

export function date_text(date) {
  const pad = (value) => String(value).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

// The day `days` before or after a YYYY-MM-DD date.
export function shift_date(text, days) {
  const [year, month, day] = text.split('-').map(Number);
  return date_text(new Date(year, month - 1, day + days));
}

export function is_date_text(text) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text ?? '')) return false;
  return shift_date(text, 0) === text;
}
