// The scale of the office's bar charts: an axis that ends on a round
// number (1, 2 or 5 times a power of ten) at or above the largest value,
// its tick values, and each bar's box in the chart's own units.

export function round_ceiling(largest) {
  if (!(largest > 0)) return 1;
  const power = 10 ** Math.floor(Math.log10(largest));
  for (const step of [1, 2, 5, 10]) {
    const ceiling = step * power;
    if (ceiling >= largest * (1 - 1e-12)) return ceiling;
  }
  return 10 * power;
}

// The axis's values from 0 to the ceiling in `count` equal steps.
export function tick_values(ceiling, count = 4) {
  return Array.from({ length: count + 1 }, (_, index) => (ceiling * index) / count);
}

// Boxes of bars standing on the bottom of a plot of `width` x `height`:
// equal widths with a gap of `gap_ratio` of each slot, heights in proportion
// to the value against the ceiling; negative values draw as empty bars.
export function bar_boxes(values, { width, height, gap_ratio = 0.2 }) {
  const ceiling = round_ceiling(Math.max(0, ...values));
  const slot = values.length > 0 ? width / values.length : width;
  const bar_width = slot * (1 - gap_ratio);
  return {
    ceiling,
    boxes: values.map((value, index) => {
      const bar_height = (Math.max(0, value) / ceiling) * height;
      return { x: index * slot + (slot - bar_width) / 2, y: height - bar_height, width: bar_width, height: bar_height };
    }),
  };
}
