// Start-up: the page's side of the window. It hands each press to the
// engine and shows what the engine wrote in the controls of the same names,
// keeps each press in the log, and reads the link it was opened with. No
// rule of the roll lives here.
import { loadEngine } from './engine.js';
import { createExports } from './exports.js';
import { createHoardView, payIn, splitCount } from './hoard_view.js';
import { listenForAccessKeys } from './keys.js';
import { createLink, sayStartFailed } from './link.js';
import { drawListBars } from './list_bars.js';
import { createLog } from './log.js';
import { keepListsForPaper } from './print.js';
import { offerShare } from './share.js';
import { keepUpToDate } from './updates.js';
import { offerScreenOn } from './wake_lock.js';

const rollButton = document.getElementById('RollButton');
const closeButton = document.getElementById('CloseButton');

let ready = false;
let closed = false;
const isLive = () => ready && !closed;

const listBars = drawListBars();
keepListsForPaper();
keepUpToDate();
listenForAccessKeys();
offerScreenOn();
// Like the window's, the roll button takes no focus from a click: the
// focus stays where it was, and the next Enter does not roll again.
rollButton.addEventListener('mousedown', (event) => event.preventDefault());

// A page cannot end its browser's tab the way Close ends the program: it
// asks the browser to close the window (allowed for an installed app's
// window and for one a script opened) and, where the browser keeps it open,
// ends the run there and then and says so.
function close() {
  if (closed) return;
  closed = true;
  rollButton.disabled = true;
  window.close();
  for (const id of ['Frame', 'HoardWorth', 'LinkArea', 'HoardTools', 'DiceArea', 'SplitArea', 'ExportArea', 'LogArea']) {
    document.getElementById(id).hidden = true;
  }
  document.getElementById('RollStatus').textContent = '';
  const notice = document.getElementById('ClosedNotice');
  notice.hidden = false;
  notice.focus();
}
closeButton.addEventListener('click', close);

function start(engine) {
  const view = createHoardView(engine, listBars);
  const link = createLink(engine, splitCount);
  let log = null;

  // Makes the presses in order, as many clicks of Roll Treasure would, and
  // shows where they left the outputs; `number`, where the log's hoard of
  // that number is being shown again.
  function press(letters, number) {
    link.clearError();
    const { completed, error } = engine.roll(letters);
    const last = letters.charAt(letters.length - 1);
    view.showPressed(completed, last);
    if (completed) {
      link.show(view.shown().seed, last);
      view.announce(number);
    } else {
      link.hide();
    }
    log.markShown();
    if (!completed) view.reportError(error);
    return completed;
  }

  // Rolls `presses` from the random state `seed`, as a link does; `number`
  // as press() has it.
  function replay(seed, presses, number) {
    engine.start(seed);
    view.select(presses.charAt(presses.length - 1));
    return press(presses, number);
  }

  function applyFragment() {
    if (!isLive()) return;
    log.forgetUndo();
    const opened = link.opened();
    if (!opened) return;
    if (opened.split) splitCount.value = String(opened.split);
    if (opened.pay >= 0) {
      payIn.value = String(opened.pay);
      engine.payIn(opened.pay);
    }
    replay(opened.seed, opened.presses);
    if (opened.notice) link.notify(opened.notice);
  }

  log = createLog(engine, { shown: view.shown, showAgain: replay, isLive });
  offerShare(createExports(engine, log, splitCount, link, isLive).hoardToShare);

  // A kept log goes on where its newest press left off, whatever the window
  // showed since: a reload, a hoard shown again or a link brings no hoard
  // back.
  rollButton.addEventListener('click', () => {
    if (!isLive()) return;
    log.forgetUndo();
    const letter = view.selectedLetter();
    const from = log.nextState();
    if (from !== null) engine.start(from);
    if (press(letter)) log.add(view.shown().seed, letter, engine.stateAfter(view.shown().seed, letter));
  });
  splitCount.addEventListener('change', () => {
    view.describeShown();
    link.resplit(view.shown());
  });
  // The control keeps its choice over a reload; the module starts as rolled.
  engine.payIn(Number(payIn.value));
  payIn.addEventListener('change', () => {
    engine.payIn(Number(payIn.value));
    view.describeShown();
    link.resplit(view.shown());
  });
  window.addEventListener('hashchange', applyFragment);

  ready = true;
  rollButton.disabled = false;
  performance.mark?.('gildmere-ready');
  log.load();
  // The log's own cost at opening, for the log benchmark.
  performance.mark?.('gildmere-log-drawn');
  applyFragment();
}

// The window paints before the engine is fetched and compiled, so that a
// slow phone shows it at once; a hidden tab paints nothing and starts now.
function afterFirstPaint() {
  if (document.visibilityState === 'hidden') return Promise.resolve();
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
}

afterFirstPaint().then(() => loadEngine(sayStartFailed)).then(start, () => {
  // The engine has said through sayStartFailed why it could not start.
});
