// A bar chart in plain SVG built by DOM calls: bars in proportion to their
// values on a round-numbered axis, each with its label below and its value
// as a tooltip.
import { bar_boxes, tick_values } from '../rules/chart_scale.js';

const SVG = 'http://www.w3.org/2000/svg';

function svg(tag, attributes = {}, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  if (text !== undefined) node.textContent = String(text);
  return node;
}

// bars: [{label, value}]; format: how a value is written.
export function bar_chart(bars, { title, format = String, width = 900, height = 220 } = {}) {
  const margin = { left: 64, right: 8, top: 8, bottom: 28 };
  const plot = { width: width - margin.left - margin.right, height: height - margin.top - margin.bottom };
  const { ceiling, boxes } = bar_boxes(
    bars.map((bar) => bar.value),
    plot,
  );
  const chart = svg('svg', {
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    class: 'h-auto w-full max-w-4xl',
    'data-chart': title || '',
  });
  if (title) chart.append(svg('title', {}, title));
  const area = svg('g', { transform: `translate(${margin.left},${margin.top})` });
  for (const tick of tick_values(ceiling)) {
    const y = plot.height - (tick / ceiling) * plot.height;
    area.append(svg('line', { x1: 0, x2: plot.width, y1: y, y2: y, stroke: '#e5e7eb' }));
    area.append(svg('text', { x: -6, y: y + 4, 'text-anchor': 'end', 'font-size': 11, fill: '#4b5563' }, format(tick)));
  }
  boxes.forEach((box, index) => {
    const bar = svg('rect', {
      x: box.x,
      y: box.y,
      width: box.width,
      height: box.height,
      fill: '#1d4ed8',
      'data-value': bars[index].value,
    });
    bar.append(svg('title', {}, `${bars[index].label}: ${format(bars[index].value)}`));
    area.append(bar);
    if (bars.length <= 40 || index % Math.ceil(bars.length / 40) === 0)
      area.append(
        svg(
          'text',
          { x: box.x + box.width / 2, y: plot.height + 16, 'text-anchor': 'middle', 'font-size': 10, fill: '#374151' },
          bars[index].label,
        ),
      );
  });
  chart.append(area);
  return chart;
}
