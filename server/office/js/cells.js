// How a value of a list's row shows in its cell.
import { format_rupees } from '../rules/money.js';

export function cell_text(value, format) {
  if (typeof format === 'function') return format(value);
  if (value === null || value === undefined) return '';
  if (format === 'money') return format_rupees(value);
  if (format === 'yes_no') return value ? 'Yes' : 'No';
  return String(value);
}

export function is_numeric(format) {
  return format === 'money' || format === 'number';
}
