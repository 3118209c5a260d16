#!/usr/bin/env bash
# Makes the README's screenshots with the headless mode: the main menu, and a round of the
# two-player "coffee" game after a hit and a miss.
#   scripts/make-screenshots.sh [path/to/grelvin]
set -euo pipefail
cd "$(dirname "$0")/.."
grelvin="${1:-build/release/grelvin}"
mkdir -p docs

"$grelvin" --headless --until 0.3 --screenshot docs/menu.png
"$grelvin" --headless \
  --keys '{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}Drinks{Enter}7{Enter}xf{Enter}z{Enter}e{Enter}' \
  --screenshot docs/round.png
echo "wrote docs/menu.png and docs/round.png"
