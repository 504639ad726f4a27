// The log as a file of the game master's own: Save writes the whole stored
// log, every line as stored; Open (or a file dropped on the log) takes a
// saved log in by the log's rules; and the browser is asked once to keep
// the site's storage, with a line on what its answer means.
import { download } from './download.js';
import { MOST_SAVED_BYTES, savedFileProblem } from './log_merge.js';
import { keepingNote, openedMessage, savedFileName } from './log_records.js';

const logArea = document.getElementById('LogArea');
const saveButton = document.getElementById('SaveLogButton');
const shareButton = document.getElementById('ShareLogButton');
const openButton = document.getElementById('OpenLogButton');
const fileInput = document.getElementById('OpenLogFile');
// It takes any file (no accept list): a phone greys out a .jsonl file whose
// type it does not know, and the page says what a file is not.
const fileStatus = document.getElementById('LogFileStatus');
const keeping = document.getElementById('LogKeeping');

// Safari outside an installed web app deletes a site's storage after seven
// days of use without a visit.
function safariInTab() {
  const agent = navigator.userAgent;
  const safari = /Safari\//.test(agent) && !/Chrome|Chromium|CriOS|FxiOS|EdgiOS|Android/.test(agent);
  const installed = navigator.standalone === true || window.matchMedia?.('(display-mode: standalone)').matches;
  return safari && !installed;
}

// `store`: the log's; `folder` keys what this page remembers beside it;
// `today()` the day as the log keeps it; `isLive()` as the page has it.
export function offerLogFile(store, { folder, today, isLive }) {
  const SAVED_KEY = `gildmere-log-saved ${folder}`;
  const ASKED_KEY = `gildmere-log-keep-asked ${folder}`;
  const safari = safariInTab();
  let persisted = null;
  let asking = false;

  // A note beside the log, kept where the browser will not keep it.
  const remembered = (key) => {
    try {
      return window.localStorage.getItem(key);
    } catch (refused) {
      return null;
    }
  };
  const remember = (key, value) => {
    try {
      window.localStorage.setItem(key, value);
    } catch (refused) {
      // The note is a convenience; the log says what the browser refused.
    }
  };

  let savedOn = null;
  function showKeeping() {
    savedOn ??= remembered(SAVED_KEY) || '';
    const note = keepingNote({ persisted, safari, savedOn });
    if (keeping.textContent !== note) keeping.textContent = note;
  }

  // Whether the browser keeps the storage already: asking that prompts no one.
  navigator.storage?.persisted?.().then((kept) => {
    persisted = kept;
    showKeeping();
  }, () => {});

  // Asked once, after a roll put a hoard in the log, never at start-up:
  // a browser may ask the game master.
  function askToKeep() {
    if (asking || persisted || !store.log().hoards || remembered(ASKED_KEY) || !navigator.storage?.persist) return;
    asking = true;
    remember(ASKED_KEY, today());
    navigator.storage.persist().then((kept) => {
      persisted = kept;
      showKeeping();
    }, () => {});
  }

  function savedFile() {
    const day = today();
    return { day, name: savedFileName(day), text: store.savedText() };
  }

  function saved(day, how) {
    remember(SAVED_KEY, day);
    savedOn = day;
    showKeeping();
    fileStatus.textContent = how;
  }

  function save() {
    if (!isLive()) return;
    const file = savedFile();
    download(file.text, file.name, 'application/jsonl');
    saved(file.day, `Saved the log as ${file.name}.`);
  }

  // Phones hand a file to another app or device; desktops download it.
  const fileToShare = (file) => new File([file.text], file.name, { type: 'text/plain' });
  if (navigator.canShare?.({ files: [fileToShare({ text: '', name: savedFileName(today()) })] })) {
    shareButton.hidden = false;
    shareButton.addEventListener('click', () => {
      if (!isLive()) return;
      const file = savedFile();
      navigator.share({ files: [fileToShare(file)], title: file.name }).then(
        () => saved(file.day, `Shared the log as ${file.name}.`),
        (refused) => {
          if (refused.name !== 'AbortError') fileStatus.textContent = `The log was not shared (${refused.name}); save it instead.`;
        });
    });
  }

  async function open(file) {
    if (!isLive() || !file) return;
    fileStatus.textContent = '';
    if (store.readOnly()) {
      fileStatus.textContent = 'This log was written by a newer version of Gildmere: it takes in no file.';
      return;
    }
    let text = '';
    let problem;
    try {
      // Several megabytes of anything are not read at all.
      if (file.size <= MOST_SAVED_BYTES) text = await file.text();
      problem = savedFileProblem(file.name, text, file.size);
    } catch (failed) {
      problem = `"${file.name}" could not be read (${failed.name}); nothing was changed.`;
    }
    if (problem) {
      fileStatus.textContent = problem;
      return;
    }
    fileStatus.textContent = openedMessage(file.name, store.open(text));
    askToKeep();
  }

  saveButton.addEventListener('click', save);
  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    const [file] = fileInput.files;
    fileInput.value = '';
    open(file);
  });
  const carriesFiles = (event) => Array.from(event.dataTransfer?.types || []).includes('Files');
  logArea.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    logArea.classList.add('dropping');
  });
  logArea.addEventListener('dragleave', () => logArea.classList.remove('dropping'));
  logArea.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    logArea.classList.remove('dropping');
    open(event.dataTransfer.files[0]);
  });

  return {
    // After a roll put a hoard in the log.
    askToKeep,
    // After every change of the log.
    changed() {
      showKeeping();
      openButton.disabled = store.readOnly();
    },
  };
}
