// Export: the hoard on screen, the newest evening or every evening, in the
// form chosen, copied or downloaded; and the hoard on screen for Share. The
// module writes every form; this takes the records and hands out the text.
import { download } from './download.js';
import { failed, succeeded } from './status.js';
import { counted } from './texts.js';

const exportWhat = document.getElementById('ExportWhat');
const exportFormat = document.getElementById('ExportFormat');
const exportStatus = document.getElementById('ExportStatus');

export function createExports(engine, log, splitCount, link, isLive) {
  // The hoards as the chosen export writes them, each with a link to this page.
  const exportOf = (records, format) => engine.exportText(records, format,
    window.location.origin + window.location.pathname, Number(splitCount.value));

  // What Copy and Download take: the text, its file and what the status says.
  function chosenExport() {
    log.forgetUndo();
    const what = exportWhat.value;
    const single = what === 'hoard';
    const hoards = (count) => counted(count, 'hoard', 'hoards');
    const evening = what === 'evening' ? log.recordsOfEvening() : null;
    const records = single ? log.recordsOfShown() : evening ? evening.records : log.records();
    if (!records.length) {
      failed(exportStatus, single ? 'There is no hoard to export: roll one first.'
        : evening && evening.number ? 'This evening has no hoard yet: roll one first.'
          : 'The log is empty: roll a hoard first.');
      return null;
    }
    const option = exportFormat.selectedOptions[0];
    return {
      records,
      text: exportOf(records, Number(option.value)),
      type: option.dataset.type,
      file: `${single ? `gildmere-hoard-${records[0].number}-${records[0].type}`
        : evening ? `gildmere-evening-${evening.date || evening.number}` : 'gildmere-hoards'}.${option.dataset.extension}`,
      what: `${option.textContent} of ${single ? `hoard ${records[0].number}`
        : evening ? `evening ${evening.number} (${hoards(records.length)})` : hoards(records.length)}`,
    };
  }

  let plainCopyTold = false; // the fallback is said once
  function copyExport() {
    const chosen = chosenExport();
    if (!chosen) return;
    const refused = () => failed(exportStatus, 'This browser would not copy; Download gives the same text as a file.');
    const copied = (note) => {
      succeeded();
      exportStatus.textContent = `Copied the ${chosen.what}.${note}`;
    };
    // Two flavours: a rich editor pastes the hoards' HTML, with headings,
    // lists and tables; a plain one the chosen format, as it always did.
    if (navigator.clipboard && navigator.clipboard.write && typeof ClipboardItem === 'function') {
      const html = exportOf(chosen.records, Number(exportFormat.dataset.clipboardHtml));
      const item = new ClipboardItem({
        'text/plain': new Blob([chosen.text], { type: 'text/plain' }),
        'text/html': new Blob([html], { type: 'text/html' }),
      });
      navigator.clipboard.write([item]).then(() => copied(''), refused);
      return;
    }
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      refused();
      return;
    }
    navigator.clipboard.writeText(chosen.text).then(() => {
      copied(plainCopyTold ? '' : ' This browser copies plain text only: a rich editor gets no headings or lists.');
      plainCopyTold = true;
    }, refused);
  }

  function downloadExport() {
    const chosen = chosenExport();
    if (!chosen) return;
    download(chosen.text, chosen.file, chosen.type);
    succeeded();
    exportStatus.textContent = `Downloaded the ${chosen.what} as ${chosen.file}.`;
  }

  document.getElementById('CopyExportButton').addEventListener('click', copyExport);
  document.getElementById('DownloadExportButton').addEventListener('click', downloadExport);

  // What Share hands over of the hoard on screen: its link, and its text as
  // the Markdown export writes it for notes; null where none is shown.
  function hoardToShare() {
    const records = isLive() ? log.recordsOfShown() : [];
    if (!records.length) return null;
    const notes = exportFormat.querySelector('option[data-extension="md"]');
    return { url: link.url(), text: exportOf(records, Number(notes.value)) };
  }

  return { hoardToShare };
}
