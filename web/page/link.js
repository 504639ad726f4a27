// The hoard's link: the address holds the hoard on screen, and the split
// chosen for it, so that a reload, and with it a new version, shows it
// again; Copy link copies it. A link opened is read here, checked whole
// before anything is rolled.
import { failed, succeeded } from './status.js';

const hoardLink = document.getElementById('HoardLink');
const copyButton = document.getElementById('CopyLinkButton');
const linkStatus = document.getElementById('LinkStatus');
const linkError = document.getElementById('LinkError');
const LINK_FORM = 'Links read #seed=N&presses=LETTERS, and &split=SHARES (2 to 12) where the hoard is shared out.';

function shorten(text) {
  var chars = Array.from(text);
  return chars.length > 20 ? chars.slice(0, 20).join('') + '…' : text;
}

// A character as a message names it: itself, or its code where it would
// not show.
function named(c) {
  return /^[\u0000-\u001f\u007f-\u009f\u00a0\u2028\u2029]$/.test(c)
    ? 'U+' + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')
    : '"' + c + '"';
}

function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch (malformed) {
    return null;
  }
}

// The fragment of a link, checked whole before anything is rolled: a
// result with seed, presses and split (0 where the link gives none), an
// error text, or null for no fragment.
// Each name and value is decoded first, so a message names what the user
// wrote, not how the address bar encoded it.
function parseFragment(hash, maxSeed, maxPresses, splitCount) {
  var text = hash.charAt(0) === '#' ? hash.slice(1) : hash;
  if (!text) return null;
  var fields = {};
  var parts = text.split('&');
  for (var i = 0; i < parts.length; i++) {
    var eq = parts[i].indexOf('=');
    var key = decoded(eq < 0 ? parts[i] : parts[i].slice(0, eq));
    var value = decoded(eq < 0 ? '' : parts[i].slice(eq + 1));
    if (key === null || value === null) {
      return { error: 'it has "' + shorten(parts[i]) + '", where a "%" starts no whole character. ' + LINK_FORM };
    }
    if (key !== 'seed' && key !== 'presses' && key !== 'split') {
      return { error: 'it has "' + shorten(key) + '", which is not seed, presses or split. ' + LINK_FORM };
    }
    if (Object.prototype.hasOwnProperty.call(fields, key)) {
      return { error: 'it gives ' + key + ' twice. ' + LINK_FORM };
    }
    fields[key] = value;
  }
  if (!('seed' in fields)) return { error: 'it has no seed. ' + LINK_FORM };
  if (!('presses' in fields)) return { error: 'it has no presses. ' + LINK_FORM };

  var seedText = fields.seed;
  var shownSeed = shorten(seedText);
  if (!/^[0-9]+$/.test(seedText)) {
    return { error: 'the seed "' + shownSeed + '" is not a whole number from 0 to ' + maxSeed + '.' };
  }
  if (Number(seedText) > maxSeed) {
    return { error: 'the seed ' + shownSeed + ' is out of range: it must be from 0 to ' + maxSeed + '.' };
  }
  var most = maxPresses.toLocaleString('en');
  var presses = Array.from(fields.presses);
  if (!presses.length) return { error: 'it has no presses: give 1 to ' + most + ' capital letters A to Z.' };
  if (presses.length > maxPresses) {
    return { error: 'it has ' + presses.length.toLocaleString('en') + ' presses; a link holds at most ' + most + '.' };
  }
  for (var p = 0; p < presses.length; p++) {
    var c = presses[p];
    if (c < 'A' || c > 'Z' || c.length !== 1) {
      var hint = c >= 'a' && c <= 'z' && c.length === 1 ? ' (did you mean "' + c.toUpperCase() + '"?)' : '';
      return {
        error: named(c) + ' (press ' + (p + 1) + ') is not a treasure type: presses are capital letters A to Z' + hint + '.'
      };
    }
  }
  var split = 0;
  if ('split' in fields) {
    // The choices of the split select, so the page holds no copy of the limits.
    var options = Array.prototype.map.call(splitCount.options, function (option) { return Number(option.value); });
    var fewestShares = Math.min.apply(null, options.filter(Boolean));
    var mostShares = Math.max.apply(null, options);
    var range = fewestShares + ' to ' + mostShares;
    var shownSplit = shorten(fields.split);
    if (!/^[0-9]+$/.test(fields.split)) {
      return { error: 'the split "' + shownSplit + '" is not a whole number from ' + range + '.' };
    }
    split = Number(fields.split);
    if (split < fewestShares || split > mostShares) {
      return { error: 'the split ' + shownSplit + ' is out of range: it must be from ' + range + '.' };
    }
  }
  return { seed: Number(seedText), presses: fields.presses, split: split };
}

export function createLink({ maxSeed, maxPresses }, splitCount) {

  function place(seed, letter) {
    const shares = Number(splitCount.value);
    const fragment = `#seed=${seed}&presses=${letter}${shares ? `&split=${shares}` : ''}`;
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
    // The split changed: the link says so, and "Link copied." was about the
    // link before.
    resplit(shown) {
      if (!shown) return;
      place(shown.seed, shown.type);
      linkStatus.textContent = '';
    },
    url: () => hoardLink.href,
    clearError() {
      linkError.textContent = '';
    },
    // The address's link: { seed, presses, split }, or null for none; a bad
    // one is said in one line and rolls nothing.
    opened() {
      const link = parseFragment(window.location.hash, maxSeed, maxPresses, splitCount);
      if (!link) {
        linkError.textContent = '';
        return null;
      }
      if (link.error) {
        failed(linkError, `This link rolls nothing: ${link.error}`);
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
