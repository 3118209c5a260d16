// The page's narration, for players who cannot see the picture. The game's lines (what the
// screen shows, as it changes) go into a visually hidden live region that screen readers read
// politely, each line once as it is added; the region and the picture's description hold the
// current screen's lines only, so that a new screen leaves nothing of the last one readable (the
// word the setter typed in the two-player game, above all). "Read aloud" speaks the lines
// through the browser's speech synthesis, for players without a screen reader: each line is
// queued and heard to its end, and only the player's own key cuts short what is still spoken.
// "Hold messages" makes the short timed messages wait for a key.

import {rememberedSwitch} from './page_tools.js';

// Lines kept in the live region and the description at most; a screen has fewer.
const kMostLines = 40;

export function createNarration({region, description, readAloud, holdMessages}) {
  const speech = 'speechSynthesis' in window ? window.speechSynthesis : null;
  if (!speech) {
    readAloud.disabled = true;
    readAloud.parentElement.title = 'This browser cannot speak';
  }
  rememberedSwitch(readAloud, 'grelvin.readAloud', false, (on) => {
    if (!on && speech) {
      speech.cancel();
    }
  });
  rememberedSwitch(holdMessages, 'grelvin.holdMessages', false);

  // The current screen's lines, for the picture's description.
  let screenLines = [];

  // `unchanged`: the line says again what the last turn said (the puzzle when no letter was
  // found, say); the description keeps it, but it costs a listener no time. `spoken`: the line
  // as a voice should say it ("E-mail" for "E~mail").
  function say(line, unchanged = false, spoken = line) {
    screenLines = [...screenLines, line].slice(-kMostLines);
    description.textContent = screenLines.join(' ');
    if (unchanged) {
      return;
    }
    const said = document.createElement('p');
    said.textContent = line;
    said.dataset.spoken = spoken || line;
    region.appendChild(said);
    while (region.childElementCount > kMostLines) {
      region.firstElementChild.remove();
    }
    if (speech && readAloud.checked) {
      speech.speak(new SpeechSynthesisUtterance(spoken || line));
    }
  }

  function newScreen() {
    screenLines = [];
    region.replaceChildren();
    description.textContent = '';
  }

  return Object.freeze({
    say,
    newScreen,
    // The setter hands over to the solver: nothing the setter typed stays readable, whatever
    // comes next.
    handover: newScreen,
    holdsMessages: () => holdMessages.checked,
    // The player pressed a key for the game: what is still spoken has been moved past.
    playerKey() {
      if (speech && (speech.speaking || speech.pending)) {
        speech.cancel();
      }
    },
  });
}
