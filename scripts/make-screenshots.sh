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

# Keys as a player types them: a pause before each character, and before Enter.
typed() {
  local text="$1" keys="" i
  for ((i = 0; i < ${#text}; i++)); do
    keys+="{pause 0.2}${text:i:1}"
  done
  printf '%s{pause 0.4}{Enter}' "$keys"
}
# A guess in the round: typed once the last message has had its second.
guess() {
  printf '{pause 1.5}%s{pause 0.4}{Enter}' "$1"
}

"$grelvin" --headless --until 0.3 --screenshot "$out/menu.png"
"$grelvin" --headless \
  --keys '{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}Drinks{Enter}7{Enter}xf{Enter}z{Enter}e{Enter}' \
  --screenshot "$out/round.png"

# At noon, with these pauses, the one-player pick is "zelda" with 6 guesses: two misses (o, t).
one_player='{pause 2}{Space}{pause 2}x'
for letter in z o e l t d a; do
  one_player+=$(guess "$letter")
done
"$grelvin" --headless --keys "$one_player" --record "$out/one-player-win.gif"

# "coffee" in the drinks, 5 guesses: a hit, then five misses.
two_player="{pause 1}{Down}{pause 1}{Space}{pause 2}x$(typed 6)"
for letter in c o f f e e; do
  two_player+=$(typed "$letter")
done
two_player+="$(typed yes)$(typed Drinks)$(typed 5){pause 2}x"
for letter in f z q j k w; do
  two_player+=$(guess "$letter")
done
"$grelvin" --headless --keys "$two_player" --record "$out/two-player-loss.gif"

echo "wrote $out/menu.png, $out/round.png, $out/one-player-win.gif and $out/two-player-loss.gif"
