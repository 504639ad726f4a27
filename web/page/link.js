// The hoard's link: the address holds the hoard on screen, and the split
// chosen for it, so that a reload, and with it a new version, shows it
// again; Copy link copies it. A link opened is read by the module's rule,
// checked whole before anything is rolled.
import { failed, succeeded } from './status.js';

const hoardLink = document.getElementById('HoardLink');
const copyButton = document.getElementById('CopyLinkButton');
const linkStatus = document.getElementById('LinkStatus');
const linkError = document.getElementById('LinkError');
export function createLink(engine, splitCount) {

  function place(seed, letter) {
    const fragment = engine.linkFragment(seed, letter, Number(splitCount.value));
    hoardLink.href = fragment;
    if (window.location.hash !== fragment) window.history.replaceState(window.history.state, '', fragment);
  }

  function copy() {
    const url = hoardLink.href;
    const refused = () => failed(linkStatus, `Copy this link: ${url}`);
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      refused();
      return;
    }
    navigator.clipboard.writeText(url).then(() => {
      succeeded();
      linkStatus.textContent = 'Link copied.';
    }, refused);
  }
  copyButton.addEventListener('click', copy);

  return {
    show(seed, letter) {
      place(seed, letter);
      hoardLink.hidden = false;
      copyButton.hidden = false;
      linkStatus.textContent = '';
      succeeded();
    },
    hide() {
      hoardLink.hidden = true;
      copyButton.hidden = true;
      linkStatus.textContent = '';
    },
    // The split or the coins paid changed: the link says so, and "Link
    // copied." was about the link before.
    resplit(shown) {
      if (!shown) return;
      place(shown.seed, shown.type);
      linkStatus.textContent = '';
    },
    url: () => hoardLink.href,
    // A line on a link that rolled, as on a choice of coins it could not
    // read; it goes with the next action, as a failure does.
    notify(text) {
      failed(linkError, text);
    },
    clearError() {
      linkError.textContent = '';
    },
    // The address's link: { seed, presses, split, pay, notice }, or null for
    // none; a bad one is said in one line and rolls nothing.
    opened() {
      const link = engine.readLink(window.location.hash);
      if (!link) {
        linkError.textContent = '';
        return null;
      }
      if (link.error) {
        failed(linkError, link.error);
        return null;
      }
      return link;
    },
  };
}

// Where the engine could not start, the line under the window says why.
export function sayStartFailed(what) {
  linkError.textContent = `Gildmere could not start its engine (${what}). Reload the page to try again; ` +
    'it needs a browser with WebAssembly.';
}
