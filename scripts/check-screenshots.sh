#!/usr/bin/env bash
# Checks that the README's pictures in docs/ are what scripts/make-screenshots.sh makes now:
# makes them afresh in a temporary folder and compares them byte for byte. Fails, naming the
# files, when one differs (run scripts/make-screenshots.sh and commit the pictures).
#   scripts/check-screenshots.sh [path/to/grelvin]
set -euo pipefail
cd "$(dirname "$0")/.."
grelvin="${1:-build/release/grelvin}"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT

scripts/make-screenshots.sh "$grelvin" "$fresh" >/dev/null
status=0
for made in "$fresh"/*; do
  name="$(basename "$made")"
  if ! cmp -s "$made" "docs/$name"; then
    echo "docs/$name differs from what scripts/make-screenshots.sh makes" >&2
    status=1
  fi
done
if [ "$status" -eq 0 ]; then
  echo "docs/ holds the pictures scripts/make-screenshots.sh makes"
fi
exit "$status"
