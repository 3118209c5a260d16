#!/usr/bin/env bash
# Makes the README's pictures with the headless mode: the main menu, a round of the two-player
# "coffee" game after a hit and a miss, and two recordings: a one-player game won (the menu,
# the title screen, a round with hits and misses, the whole win sequence) and a two-player game
# lost (the entry, the title screen, the figure completed, the lose sequence).
# The virtual clock makes every file the same on every run and every machine.
#   scripts/make-screenshots.sh [path/to/grelvin] [output-folder (default docs)]
set -euo pipefail
cd "$(dirname "$0")/.."
grelvin="${1:-build/release/grelvin}"
out="${2:-docs}"
mkdir -p "$out"

"$grelvin" --headless --until 0.3 --screenshot "$out/menu.png"
"$grelvin" --headless \
  --keys '{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}Drinks{Enter}7{Enter}xf{Enter}z{Enter}e{Enter}' \
  --screenshot "$out/round.png"

# The recordings' keys are typed with pauses, as a player would, from docs/*.keys (a line of
# a key file is one step of the game). At noon, with these pauses, the one-player pick is
# "zelda" with 6 guesses: two misses (o, t). The two-player setter enters "coffee" in the
# drinks with 5 guesses; the solver finds f, then misses five times.
for recording in one-player-win two-player-loss; do
  "$grelvin" --headless --keys-file "docs/$recording.keys" --record "$out/$recording.gif"
done

echo "wrote $out/menu.png, $out/round.png, $out/one-player-win.gif and $out/two-player-loss.gif"
