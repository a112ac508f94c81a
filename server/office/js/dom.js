// Building the office's pages by DOM calls: every text goes in as a text
// node, never as markup, so nothing the server sends can become markup.

// element('button', {class: 'office-button', type: 'button', onclick}, 'Save')
export function element(tag, properties = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(properties)) {
    if (value === undefined || value === null || value === false) continue;
    if (name.startsWith('on') && typeof value === 'function') node.addEventListener(name.slice(2), value);
    else if (name === 'value') node.value = value;
    else node.setAttribute(name, value === true ? '' : String(value));
  }
  append(node, children);
  return node;
}

export function append(node, children) {
  for (const child of children.flat()) {
    if (child === undefined || child === null || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

export function replace_children(node, ...children) {
  node.replaceChildren();
  return append(node, children);
}

// A labelled field: <label>Text <input ...></label>.
export function field(label, control) {
  return element('label', { class: 'flex flex-col gap-1 text-xs text-gray-600' }, label, control);
}

export function input(properties = {}) {
  return element('input', { class: 'office-input', ...properties });
}

export function select(options, properties = {}) {
  return element(
    'select',
    { class: 'office-input', ...properties },
    options.map(([value, label]) => element('option', { value }, label)),
  );
}
