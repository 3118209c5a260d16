#!/usr/bin/env bash
# Makes the README's pictures with the headless mode: the main menu, a round of the two-player
# "coffee" game after a hit and a miss, and two recordings: a one-player game won (the menu,
# the title screen, a round with hits and misses, the whole win sequence) and a two-player game
# lost (the entry, the title screen, the figure completed, the lose sequence).
# The virtual clock makes every file the same on every run and every machine.
# Beside each, a *-4x3.gif copy for the README: the picture in its 4:3 shape, enlarged by whole
# pixels (1600x1200), the recordings looping (gifsicle). The PNGs and the recordings stay as the
# tests compare them.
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

# The 4:3 copies: the stills are the last frame of the same keys, recorded large.
four_by_three() {  # NAME, then the program's arguments
  local name="$1"
  shift
  "$grelvin" --headless "$@" --record "$out/$name-4x3.gif" --record-scale 5x6
}
four_by_three menu --until 0.3
four_by_three round \
  --keys '{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}Drinks{Enter}7{Enter}xf{Enter}z{Enter}e{Enter}'
for still in menu round; do
  # Whole frames first (one colour table for the game's two modes), then the last alone.
  gifsicle --no-warnings --colors=256 "$out/$still-4x3.gif" | gifsicle --unoptimize - '#-1' --no-loopcount -O2 \
    -o "$out/$still-4x3.gif"
done
for recording in one-player-win two-player-loss; do
  four_by_three "$recording" --keys-file "docs/$recording.keys"
  gifsicle --batch --loopcount=forever "$out/$recording-4x3.gif"
done

echo "wrote $out/menu.png, $out/round.png, $out/one-player-win.gif and $out/two-player-loss.gif, and their 4:3 copies"
