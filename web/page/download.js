// A text handed to the browser as a file to download.
export function download(text, fileName, type) {
  const address = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
  const anchor = document.createElement('a');
  anchor.href = address;
  anchor.download = fileName;
  anchor.hidden = true;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  // The browser may still be reading it when click() returns.
  setTimeout(() => URL.revokeObjectURL(address), 10000);
}
