// "Keep the screen on": while the page is in view, a phone on the table
// does not dim. Off until asked for, and remembered in this browser. The
// browser lets the lock go whenever the page is out of view, so it is taken
// again each time the page comes back.
const toggle = document.getElementById('WakeLockSwitch');
const status = document.getElementById('WakeLockStatus');
const closedNotice = document.getElementById('ClosedNotice');
const KEY = 'gildmere-screen-on ' + window.location.pathname;

let lock = null;

function remembered() {
  try {
    return window.localStorage.getItem(KEY) === 'on';
  } catch {
    return false;
  }
}

function remember(on) {
  try {
    if (on) window.localStorage.setItem(KEY, 'on');
    else window.localStorage.removeItem(KEY);
  } catch {
    // Kept for this visit only.
  }
}

async function take() {
  if (!toggle.checked || lock || document.visibilityState !== 'visible' || !closedNotice.hidden) return;
  try {
    lock = await navigator.wakeLock.request('screen');
    lock.addEventListener('release', () => { lock = null; });
    status.textContent = '';
  } catch (refused) {
    status.textContent = `The screen may still dim: the browser said no (${refused.name}).`;
  }
}

function letGo() {
  if (lock) lock.release();
  lock = null;
}

export function offerScreenOn() {
  if (!('wakeLock' in navigator)) return;
  document.getElementById('ScreenArea').hidden = false;
  toggle.checked = remembered();
  toggle.addEventListener('change', () => {
    remember(toggle.checked);
    status.textContent = '';
    if (toggle.checked) take();
    else letGo();
  });
  document.addEventListener('visibilitychange', take);
  // Close ends the run: nothing is left to keep in view.
  new MutationObserver(() => { if (!closedNotice.hidden) letGo(); })
    .observe(closedNotice, { attributes: true, attributeFilter: ['hidden'] });
  take();
}
