// Alt and a button's key press it, as in the window: Alt+R rolls and Alt+C
// closes, from anywhere in the page. The buttons name their keys in
// aria-keyshortcuts and carry no accesskey, so the browser presses nothing
// itself and each press of the keys is one press of the button. A key is
// matched by what it types or, where Alt changes that (a Mac's Option
// key), by where it is.
const shortcut = /^Alt\+([A-Z])$/;

export function listenForAccessKeys() {
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || !event.altKey || event.ctrlKey || event.metaKey) return;
    for (const button of document.querySelectorAll('button[aria-keyshortcuts]')) {
      const key = shortcut.exec(button.getAttribute('aria-keyshortcuts'))?.[1];
      if (!key || (event.key.toUpperCase() !== key && event.code !== `Key${key}`)) continue;
      if (button.disabled || button.offsetParent === null) return;
      event.preventDefault();
      button.click();
      return;
    }
  });
}
