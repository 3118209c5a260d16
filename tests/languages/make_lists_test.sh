#!/bin/sh
# The list maker on a small vocabulary of Swedish files: only the words the list rules take
# (5 to 10 letters the game shows and takes, no space, hyphen or digit), each once, lower case,
# with the category from each file's title (from the maker's table for a file titled with its
# own name, none for a title too long for the round's line); a file in Latin-1 is read as such,
# a broken file is left out and said, and a language without a word is a failure.
# Usage: make_lists_test.sh SOURCE_DIR
set -eu
source_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
make_lists() {
  python3 "$source_dir/scripts/make-language-lists.py" \
    --source "$source_dir/tests/languages/vocabulary" --output "$out/lists" "$@"
}

make_lists sv >"$out/said" 2>&1
diff -u "$source_dir/tests/languages/expected-sv.txt" "$out/lists/sv.txt"
grep -q '^sv: 7 puzzles$' "$out/said"
grep -q 'trasig.kvtml: .*, left out$' "$out/said"

if make_lists de >"$out/said" 2>&1; then
  echo "a language without a vocabulary folder succeeded" >&2
  exit 1
fi
grep -q '^de: no puzzle in ' "$out/said"
test ! -e "$out/lists/de.txt"
