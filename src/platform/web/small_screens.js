// The page's dialogs on small screens: the statistics table says when it is wider than the
// screen and has to be swiped sideways (a phone shows no scroll bar until it is touched).
export function watchWideTable({table, sign}) {
  const check = () => {
    sign.hidden = table.scrollWidth <= table.clientWidth;
  };
  new ResizeObserver(check).observe(table);
  new MutationObserver(check).observe(table, {childList: true, characterData: true, subtree: true});
}
