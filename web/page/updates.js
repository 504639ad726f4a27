// A new version installs beside the one that serves this page, and the
// page says so; the next load takes all its files from the new version.
// The address holds the hoard on screen, so that load shows it again.
const notice = document.getElementById('UpdateNotice');
const button = document.getElementById('UpdateButton');

function watchForUpdates(registration) {
  const workers = navigator.serviceWorker;
  const follow = (worker) => {
    if (!worker) return;
    worker.addEventListener('statechange', () => {
      if (worker.state !== 'installed' || !workers.controller) return;
      notice.textContent = 'A new version of Gildmere is ready: reload to use it.';
      button.hidden = false;
    });
  };
  follow(registration.installing);
  registration.addEventListener('updatefound', () => follow(registration.installing));
}

export function keepUpToDate() {
  button.addEventListener('click', () => window.location.reload());
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => {
    // The worker's own script is always asked of the server, never of the HTTP cache.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(watchForUpdates, () => {
      // Without it the page still works; it just needs the network.
    });
  });
}
