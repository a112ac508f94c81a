// Columns of a list whose rows the office shows as they come: a heading
// made from the field's name and a money format for the fields that hold
// rupees.

const MONEY_FIELDS =
  /(^|_)(amount|balance|commission|sales|wins|wins_paid|net|profit|stakes|pays_if_drawn|win_amount|credit|debit)$/;

export function column_of_field(name) {
  const words = name.replace(/_/g, ' ');
  return {
    key: name,
    label: words.charAt(0).toUpperCase() + words.slice(1),
    format: MONEY_FIELDS.test(name) ? 'money' : undefined,
  };
}

// The columns of the first row's fields, in its order.
export function columns_of_rows(rows) {
  if (!rows || rows.length === 0) return [];
  return Object.keys(rows[0])
    .filter((name) => rows[0][name] === null || typeof rows[0][name] !== 'object')
    .map(column_of_field);
}
