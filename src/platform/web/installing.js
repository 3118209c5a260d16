// Installing the page as an app. Where the browser offers installation it fires
// beforeinstallprompt: the "Install" button then shows and asks the browser's own question.
// Elsewhere there is no button, and Help's hint says how to add the page to the home screen
// by the browser's menu.

export function createInstalling({button, hint}) {
  let offer = null;
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();  // the page's own button asks, when the player wants it
    offer = event;
    button.hidden = false;
    hint.hidden = true;
  });
  button.addEventListener('click', () => {
    if (offer === null) {
      return;
    }
    const asked = offer;
    offer = null;
    button.hidden = true;
    Promise.resolve(asked.prompt()).catch(() => {});
  });
  window.addEventListener('appinstalled', () => {
    offer = null;
    button.hidden = true;
  });
}
