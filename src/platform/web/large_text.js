// For players who see poorly. "Large text" shows the text rows of the screen as real text beside
// the picture, in the browser's own font at a size that follows its zoom and font settings,
// light on black, kept up to date as the screen changes (the game hands over its rows whenever
// the picture changes, page.textRows). "High contrast" has the game show the menu and the credits
// in colours that read well against black (page.highContrast, asked whenever the game wakes).
// Both are remembered in the browser.
import {rememberedSwitch} from './page_tools.js';

// `changed()` hears every change of either switch, and their remembered states at the start.
export function createLowVisionViews({view, largeTextSwitch, highContrastSwitch, changed}) {
  let rows = [];

  function showRows() {
    const shownRows = rows.filter((row) => row !== '');
    // Only what changed is replaced, so that a screen reader or a selection is not disturbed.
    while (view.childElementCount > shownRows.length) {
      view.lastElementChild.remove();
    }
    shownRows.forEach((row, index) => {
      let line = view.children[index];
      if (!line) {
        line = document.createElement('p');
        view.appendChild(line);
      }
      if (line.textContent !== row) {
        line.textContent = row;
      }
    });
  }

  rememberedSwitch(largeTextSwitch, 'grelvin.large-text', false, (on) => {
    view.hidden = !on;
    document.documentElement.classList.toggle('large-text', on);
    if (on) {
      showRows();
    }
    changed();
  });
  rememberedSwitch(highContrastSwitch, 'grelvin.high-contrast', false, changed);

  return Object.freeze({
    // The screen's 25 rows, one a line: each as the screen places its characters, without the
    // block and shade characters of its pictures (the title's banner) and the blanks at its end.
    textRows(text) {
      rows = text.split('\n').slice(0, 25)
          .map((row) => row.replace(/[\u2580-\u259f]/g, ' ').trimEnd());
      if (!view.hidden) {
        showRows();
      }
    },
    get highContrast() {
      return highContrastSwitch.checked;
    },
  });
}
