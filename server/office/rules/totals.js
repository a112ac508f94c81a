// The totals line under a report: each named money column summed in whole
// paise, so that a long column adds up to what its rows show.

export function column_totals(rows, names) {
  const totals = {};
  for (const name of names) {
    const paise = rows.reduce((sum, row) => sum + Math.round(Number(row[name] || 0) * 100), 0);
    totals[name] = paise / 100;
  }
  return totals;
}
