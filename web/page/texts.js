// The page's words are written into it from the module's table of texts,
// with places for what changes: "Hoard {number}: type {type}".
export function fill(pattern, values) {
  return pattern.replace(/\{(\w+)\}/g, (whole, key) => (Object.hasOwn(values, key) ? String(values[key]) : whole));
}

// "1 hoard", "2 hoards"
export function counted(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}
