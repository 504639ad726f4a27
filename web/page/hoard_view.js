// The window: the treasure types, the nine outputs the engine writes, the
// hoard they show, and beside it what the module says about that hoard (its
// worth, its coins' weight and as paid, the dice and the shares).
const group = document.getElementById('TreasureTypeRadioGroup');
const rollStatus = document.getElementById('RollStatus');
const errorDialog = document.getElementById('ErrorDialog');
const hoardWorth = document.getElementById('HoardWorth');
const coinWeight = document.getElementById('CoinWeight');
const paidCoins = document.getElementById('PaidCoins');
const diceSwitch = document.getElementById('DiceSwitch');
const diceArea = document.getElementById('DiceArea');
const splitArea = document.getElementById('SplitArea');
export const splitCount = document.getElementById('SplitCount');
export const payIn = document.getElementById('PayIn');

export function createHoardView(engine, listBars) {
  const outputs = engine.outputControls().map((id) => {
    const control = document.getElementById(id);
    if (!control) throw new Error(`the page has no control ${id}`);
    return control;
  });
  // The hoard in the window, { seed, type }, or null while none is whole.
  let shown = null;

  // Copies the outputs the engine changed since the last call. A list is
  // read from its first line, so its caret goes there, not where setting
  // its text left it, at the end.
  function showChanges() {
    for (const { output, text } of engine.takeChanges()) {
      const control = outputs[output];
      control.value = text;
      if (control.tagName === 'TEXTAREA') {
        control.setSelectionRange(0, 0);
        control.scrollTop = 0;
      }
    }
    listBars.update();
  }

  // The worth under the window, and the dice and shares where asked for.
  function describeShown() {
    const about = shown && engine.describe(shown.seed, shown.type, Number(splitCount.value));
    hoardWorth.hidden = !about;
    coinWeight.hidden = !about;
    diceArea.hidden = !about || !diceSwitch.checked;
    splitArea.hidden = !about || !about.split;
    paidCoins.hidden = !about || !about.paid;
    if (!about) return;
    hoardWorth.textContent = about.worth;
    coinWeight.textContent = about.weight;
    paidCoins.textContent = about.paid;
    document.getElementById('DiceText').textContent = about.dice;
    document.getElementById('SplitText').textContent = about.split;
  }

  diceSwitch.addEventListener('change', describeShown);

  return {
    shown: () => shown,

    selectedLetter: () => group.querySelector('input:checked').value.charAt(0),

    // Selects a letter as a click would; the focus follows it within the group.
    select(letter) {
      const input = group.querySelector(`input[value="${letter}"]`);
      if (!input) return;
      input.checked = true;
      if (group.contains(document.activeElement)) input.focus();
    },

    // Shows what the presses just made left in the outputs: the hoard of
    // `letter` where they completed, none where one failed.
    showPressed(completed, letter) {
      showChanges();
      shown = completed ? { seed: engine.linkSeed(), type: letter } : null;
      describeShown();
    },

    describeShown,

    // Says the hoard on screen whole, as the module words it: how it came
    // there (a press, or hoard `number` of the log shown again), each field
    // by its name, and its worth.
    announce(number) {
      rollStatus.textContent = engine.announcement(shown.type, number);
    },

    // The window's report of an error raised in a roll: its message with a
    // full stop, then the page waits for the user again.
    reportError(message) {
      document.getElementById('ErrorText').textContent = message;
      if (errorDialog.showModal) {
        errorDialog.showModal();
        document.getElementById('ErrorOkButton').focus();
      } else {
        window.alert(message);
      }
    },
  };
}

document.getElementById('ErrorOkButton').addEventListener('click', () => errorDialog.close());
