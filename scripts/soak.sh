#!/usr/bin/env bash
# Soak: thousands of consecutive games in one headless run of the game built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset). Passes when the run ends with
# status 0 at the last "no" to the play-again prompt, with no leak or error report, and with its
# memory flat: the peak resident size after all the games is within a small margin of the peak
# after the first hundred.
#
# Three runs: all the games with the sanitizers' full checks, then the first hundred and all the
# games again with AddressSanitizer's quarantine of freed memory off, to compare their peaks (the
# quarantine holds freed blocks back from reuse, so with it the peak grows with everything the
# game ever allocated, freed or not).
#
#   scripts/soak.sh                  # 2000 games, compared with 100
#   SOAK_GAMES=500 scripts/soak.sh
#
# The games go round four roads: a two-player win (coffee), a one-player game lost by guessing
# "1" ten times (the guesses left over are refused at the play-again prompt), a two-player loss
# (five misses with an allowance of 5), and a one-player game guessing the letters by how common
# they are (won or lost, whichever the puzzle gives; y and n are left out, since left over they
# would answer the play-again prompt). Every tenth game first opens both credits screens.
set -euo pipefail
cd "$(dirname "$0")/.."

games="${SOAK_GAMES:-2000}"
first_games="${SOAK_FIRST_GAMES:-100}"
# Allowed growth of the peak from the short run to the long one.
margin_kb="${SOAK_MARGIN_KB:-2048}"
margin_percent="${SOAK_MARGIN_PERCENT:-5}"

scripts/install-deps.sh time
cmake --preset asan >/dev/null
cmake --build --preset asan --target grelvin
binary=build/asan/grelvin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

coffee='{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}Drinks{Enter}'
two_player_win="${coffee}7{Enter}xf{Enter}c{Enter}o{Enter}e{Enter}"
one_player_loss='{Space}x'
for _ in 1 2 3 4 5 6 7 8 9 10; do one_player_loss+='1{Enter}'; done
two_player_loss="${coffee}5{Enter}xz{Enter}q{Enter}w{Enter}u{Enter}i{Enter}"
one_player_letters='{Space}x'
for letter in e t a o i s h r d l c u m w f g p b v k j x q z; do
  one_player_letters+="${letter}{Enter}"
done
roads=("$two_player_win" "$one_player_loss" "$two_player_loss" "$one_player_letters")
credits='{Down}{Down}{Space}xx'

# The key script of `played` games, the last one answered "no", followed by the keys of the
# games up to `games` that are never played: both runs read scripts of the same size, so that
# what they hold differs only by the games played.
write_script() {
  local played=$1 path=$2 game road
  : >"$path"
  for ((game = 1; game <= games; game++)); do
    road="${roads[$(((game - 1) % ${#roads[@]}))]}"
    if ((game % 10 == 0)); then
      road="${credits}${road}"
    fi
    if ((game == played)); then
      printf '%s%s\n' "$road" 'n{Enter}' >>"$path"
    else
      printf '%s%s\n' "$road" 'y{Enter}' >>"$path"
    fi
  done
}

# Runs the game on a script with the given sanitizer options; prints its peak resident size in
# kB. Fails on a non-zero status, any report on standard error, or a last screen other than the
# "n" answered at the prompt.
run_soak() {
  local played=$1 options=$2 script="$work/keys-$1.txt" dump="$work/screen-$1.txt"
  local errors="$work/errors-$1.txt" peak="$work/peak-$1.txt" status=0 started ended
  write_script "$played" "$script"
  started=$(date +%s%N)
  ASAN_OPTIONS="$options" UBSAN_OPTIONS="print_stacktrace=1" \
    /usr/bin/time -f '%M' -o "$peak" \
    "$binary" --headless --keys-file "$script" --text-dump "$dump" 2>"$errors" || status=$?
  ended=$(date +%s%N)
  if [ "$status" -ne 0 ] || [ -s "$errors" ]; then
    echo "soak: $played games: exit status $status" >&2
    head -n 60 "$errors" >&2
    return 1
  fi
  # The prompt fills its row; the answer stands on the next one.
  if ! head -n 2 "$dump" | tr -d '\n' | grep -q '^Would you like to play again? (yes/no): *n *$'; then
    echo "soak: $played games: the run did not end at the last play-again prompt:" >&2
    cat "$dump" >&2
    return 1
  fi
  echo "soak: $played games ($options) in $(((ended - started) / 1000000)) ms," \
    "peak $(cat "$peak") kB" >&2
  cat "$peak"
}

run_soak "$games" "detect_leaks=1" >/dev/null
short_peak=$(run_soak "$first_games" "detect_leaks=1:quarantine_size_mb=0")
long_peak=$(run_soak "$games" "detect_leaks=1:quarantine_size_mb=0")
allowed=$((short_peak * margin_percent / 100))
if [ "$allowed" -lt "$margin_kb" ]; then
  allowed=$margin_kb
fi
growth=$((long_peak - short_peak))
echo "soak: peak after $first_games games ${short_peak} kB, after $games games ${long_peak} kB" \
  "(growth ${growth} kB, allowed ${allowed} kB)"
if [ "$growth" -gt "$allowed" ]; then
  echo "soak: memory grew with the number of games" >&2
  exit 1
fi
echo "soak: passed"
