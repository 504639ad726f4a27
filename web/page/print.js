// Paper takes each list whole, from a copy of its text: a text box prints
// only what its box holds.
export function keepListsForPaper() {
  window.addEventListener('beforeprint', () => {
    for (const list of document.querySelectorAll('textarea.list')) {
      let copy = document.getElementById(`${list.id}Printed`);
      if (!copy) {
        copy = document.createElement('div');
        copy.id = `${list.id}Printed`;
        copy.className = 'print-copy';
        list.after(copy);
      }
      copy.textContent = list.value;
    }
  });
}
