// Times of day as the server takes a draw's round start and end: HH:mm:ss
// on the 24-hour clock. The office also reads "9:30" and "09:30" (seconds
// 00), as an operator types them.

// "09:30:00" for "9:30", "09:30" or "09:30:00"; null when it is no time.
export function time_of_day_text(text) {
  const match = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(String(text ?? '').trim());
  if (!match) return null;
  const [hours, minutes, seconds] = [match[1], match[2], match[3] ?? '00'].map(Number);
  if (hours > 23 || minutes > 59 || seconds > 59) return null;
  const pad = (value) => String(value).padStart(2, '0');
  return `${pad(hours)}:${pad(minutes)}:${pad(seconds)}`;
}
