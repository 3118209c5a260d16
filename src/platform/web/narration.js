// The page's narration, for players who cannot see the picture. The game's lines (what the
// screen shows, as it changes) go into a visually hidden live region that screen readers read
// politely; the canvas is an image labelled with the current screen's lines; "Read aloud" speaks
// them through the browser's speech synthesis, for players without a screen reader; "Hold
// messages" makes the short timed messages wait for a key. page.js hands the game's calls on to
// window.grelvinNarration.
'use strict';

window.grelvinNarration = (function () {
  // Lines kept in the live region and in the canvas's label; a screen has fewer.
  const kMostLines = 40;
  const kNoScreenLabel = 'The game\'s screen';

  const region = document.getElementById('narration');
  const screen = document.getElementById('screen');
  const readAloud = document.getElementById('read-aloud');
  const holdMessages = document.getElementById('hold-messages');
  const speech = 'speechSynthesis' in window ? window.speechSynthesis : null;
  if (!speech) {
    readAloud.disabled = true;
    readAloud.parentElement.title = 'This browser cannot speak';
  }

  let screenLines = [];

  function showLabel() {
    screen.setAttribute('aria-label', screenLines.length > 0 ? screenLines.join(' ') : kNoScreenLabel);
  }

  function say(line) {
    screenLines.push(line);
    if (screenLines.length > kMostLines) {
      screenLines.shift();
    }
    showLabel();
    const said = document.createElement('p');
    said.textContent = line;
    region.appendChild(said);
    while (region.childElementCount > kMostLines) {
      region.firstElementChild.remove();
    }
    if (speech && readAloud.checked) {
      speech.speak(new SpeechSynthesisUtterance(line));
    }
  }

  // A new screen: its lines make the label anew; a new turn also cuts short what is still spoken.
  function newScreen(newTurn) {
    screenLines = [];
    showLabel();
    if (newTurn && speech) {
      speech.cancel();
    }
  }

  readAloud.addEventListener('change', () => {
    if (!readAloud.checked && speech) {
      speech.cancel();
    }
  });

  // A control clicked with the mouse gives the keyboard back to the game; one reached by Tab keeps
  // the focus, so that Space and Enter act on it.
  for (const control of document.querySelectorAll('#read-aloud, #hold-messages, #full-screen')) {
    control.addEventListener('click', (event) => {
      if (event.detail > 0) {
        control.blur();
      }
    });
  }

  return Object.freeze({
    say,
    newScreen,
    holdsMessages: () => holdMessages.checked,
    // Whether a key belongs to the page rather than the game: Tab moves the focus, and a focused
    // control takes Space and Enter.
    ownsKey(event) {
      if (event.key === 'Tab') {
        return true;
      }
      const target = event.target;
      const onControl = target instanceof HTMLButtonElement ||
                        (target instanceof HTMLInputElement && target.id !== 'typing');
      return onControl && (event.key === ' ' || event.key === 'Enter');
    },
  });
})();
