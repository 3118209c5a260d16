#!/usr/bin/env bash
# Tests the Windows build under Wine, in a Wine prefix and on an Xvfb of this run's own (both
# gone at the end, the Wine server stopped):
#   1. the unit tests, cross-built in build/windows;
#   2. the README's headless scripts: the PNG, text and GIF outputs of grelvin.exe are byte for
#      byte those of the Linux build (GRELVIN_LINUX_BINARY, default build/release/grelvin);
#   3. the window: the menu and a round show exactly the headless pictures, keys typed with
#      xdotool play the round, and Alt+F4 and the close button end the game with status 0.
# Usage: scripts/test-windows.sh [JOBS]   (after `make windows` and `make build`)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
jobs=${1:-2}
exe=$source_dir/build/windows/grelvin.exe
linux=${GRELVIN_LINUX_BINARY:-$source_dir/build/release/grelvin}
for needed in "$exe" "$linux"; do
  [ -x "$needed" ] || { echo "test-windows: $needed is missing (make windows, make build)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/grelvin-windows-test-XXXXXX)
export WINEPREFIX=$work/wine
# A player whose profile folder has a letter outside ASCII (C:\users\Jürgen): Wine names the
# profile after USER.
export USER=Jürgen
profile=$WINEPREFIX/drive_c/users/$USER
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
wine_run=$source_dir/scripts/wine-run.sh
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
passed() { echo "passed: $*"; }

# The X server first: Wine's own processes, started with the prefix, keep the display they found.
mkdir -p "$work/screen"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 800x600x24 -fbdir "$work/screen" -nolisten tcp \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <&"$display_fd" || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number
screen_file=$work/screen/Xvfb_screen0

echo "== unit tests under Wine"
# One Wine server for the whole run, started first. Left to itself it ends 3 s after its last
# program, and a program that starts while it ends (a gap between two tests on a loaded machine)
# loses its connection and fails.
mkdir -p "$WINEPREFIX"
wineserver -p
"$wine_run" wineboot --init >/dev/null 2>&1 || true
ctest --preset windows -j "$jobs" || fail "unit tests under Wine"

echo "== the README's headless scripts, Windows against Linux"
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine_run" "$exe" >"$work/grelvin-windows"
chmod +x "$work/grelvin-windows"
for side in linux windows; do
  program=$linux
  [ "$side" = windows ] && program=$work/grelvin-windows
  scripts/make-screenshots.sh "$program" "$work/$side" >/dev/null
  (cd "$work/$side" && "$program" --headless --keys '{Space}x' --screenshot readme-round.png \
    --text-dump readme-round.txt)
done
# From the zip as players unpack it, into a folder with a letter outside ASCII: a shipped list by
# its name, an output that replaces a file (which rename would not), a UTF-8 file name.
unzip -q "$source_dir"/build/windows/grelvin-*-windows-x86_64.zip -d "$work/Downloads ü"
zip_exe=$(echo "$work/Downloads ü"/grelvin-*/grelvin.exe)
echo "an earlier file" >"$work/windows/Grüße ✓.png"
(cd "$work/windows" && "$wine_run" "$zip_exe" --headless --keys '{Space}x' \
  --screenshot "Grüße ✓.png" && mv "Grüße ✓.png" replaced.png)
cp "$work/linux/readme-round.png" "$work/linux/replaced.png"
# A list named in letters outside ASCII, saved with a session that names it and replayed; the
# statistics in such a file read back, two games counted.
printf 'zebra   Animals\nkoala   Animals\n' >"$work/Wörter ü.txt"
for side in linux windows; do
  program=("$linux")
  [ "$side" = windows ] && program=("$wine_run" "$zip_exe")
  (cd "$work/$side" && "${program[@]}" --headless --puzzles children --keys '{Space}' \
    --text-dump shipped-list.txt &&
    "${program[@]}" --headless --puzzles "../Wörter ü.txt" --keys '{Space}x' \
      --save-keys "Sitzung ü.keys" --text-dump own-list.txt &&
    "${program[@]}" --headless --keys-file "Sitzung ü.keys" --text-dump own-list-replayed.txt &&
    for _ in 1 2; do
      "${program[@]}" --headless --keys-file "$source_dir/docs/one-player-win.keys" \
        --stats-file "Stätistik.txt"
    done &&
    "${program[@]}" --stats --stats-file "Stätistik.txt" | tr -d '\r' >statistics.txt)
done
if "$wine_run" "$exe" --help | grep -q speech-dispatcher; then
  fail "--help offers speech-dispatcher, which Windows does not have"
else
  passed "--help offers no speech-dispatcher"
fi
if cmp -s "$work/windows/own-list.txt" "$work/windows/own-list-replayed.txt"; then
  passed "a session naming a list in letters outside ASCII replays"
else
  fail "a session naming a list in letters outside ASCII does not replay"
fi
for file in menu.png round.png one-player-win.gif two-player-loss.gif readme-round.png \
  readme-round.txt replaced.png shipped-list.txt own-list.txt statistics.txt; do
  if cmp -s "$work/linux/$file" "$work/windows/$file"; then
    passed "$file is byte for byte the Linux build's"
  else
    fail "$file differs from the Linux build's"
  fi
done

echo "== the settings in %APPDATA% of a profile with a name beyond ASCII"
profile="Zoë Grüße"
mkdir -p "$WINEPREFIX/drive_c/users/$profile/AppData/Roaming"
"$wine_run" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
  /v AppData /t REG_EXPAND_SZ /d "C:\\users\\$profile\\AppData\\Roaming" /f >/dev/null 2>&1
"$wine_run" "$exe" --page-address https://example.org/grelvin/ --save-settings >/dev/null 2>&1 || true
settings="$WINEPREFIX/drive_c/users/$profile/AppData/Roaming/Grel Vin/settings"
if grep -qx 'page-address = "https://example.org/grelvin/"' "$settings" 2>/dev/null &&
  "$wine_run" "$exe" --make-challenge coffee "Hot Drinks" 7 | tr -d '\r' |
  grep -qx 'https://example.org/grelvin/#challenge=19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG'; then
  passed "--save-settings keeps the page address in %APPDATA%\\Grel Vin\\settings, read back"
else
  fail "the settings in %APPDATA% of the profile $profile"
fi

echo "== the window under Wine and Xvfb"

# Starts the game's window (muted unless told otherwise; further options after that), its
# narration in game.log; sets game_pid and window.
start_window() {
  local sound=--mute
  [ "${1:-}" = with-sound ] && sound=
  shift || true
  "$wine_run" "$exe" --scale 1 --square-pixels $sound --narration - "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Grel Vin$' | head -1)
  [ -n "$window" ] || { fail "no window opened"; cat "$work/game.log" >&2; return 1; }
  # No window manager gives the window the keyboard; and Xvfb draws the pointer into its screen.
  xdotool windowfocus --sync "$window" mousemove 0 0
}

# Waits up to a minute for the window to show a picture (window_matches_png.py arguments after
# it).
window_shows() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}')
  x=${geometry%,*}
  y=${geometry#*,}
  for _ in $(seq 300); do
    tests/windows/window_matches_png.py "$screen_file" "$x" "$y" "$@" >/dev/null && return 0
    sleep 0.2
  done
  GRELVIN_SHOWN_PNG=${GRELVIN_SHOWN_PNG:-} tests/windows/window_matches_png.py "$screen_file" "$x" "$y" "$@"
  return 1
}

# Types keys once the game has said a line the COUNTth time (its narration), so that no key
# arrives while the game is busy elsewhere: the keyboard buffer holds 15 keys, as the PC's did.
# Gives up after a minute. Usage: type_when_said LINE COUNT KEY...
type_when_said() {
  local line=$1 count=$2
  shift 2
  for _ in $(seq 600); do
    [ "$(tr -d '\r' <"$work/game.log" | grep -cxF -- "$line")" -ge "$count" ] && break
    sleep 0.1
  done
  [ $# -eq 0 ] || xdotool windowfocus --sync "$window" key --delay 50 "$@"
}

# Waits for the game to end, up to two minutes; sets status to its status ("still running" if it
# does not end).
wait_for_game() {
  sleep 120 &
  local timer=$! ended= code=0
  wait -n -p ended "$game_pid" "$timer" || code=$?
  if [ "$ended" = "$game_pid" ]; then
    status=$code
    kill "$timer" 2>/dev/null || true
    wait "$timer" 2>/dev/null || true
  else
    status="still running"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
}

captures="$work/Bilder ü"
if start_window muted --capture-dir "Z:$captures" --verbose; then
  # The menu, its box in whatever shade the pulse has reached (the headless one: 113,113,113).
  window_shows "$work/linux/menu.png" 113,113,113 && passed "the window shows the menu" ||
    fail "the window's menu differs from the headless one"
  # Xvfb has no graphics card: Direct3D under Wine would draw through OpenGL on the processor.
  if grep -q "drawing with the processor, into the window's surface" "$work/game.log"; then
    passed "without a graphics card the window draws into its surface"
  else
    fail "without a graphics card the window draws with: $(grep -a 'drawing with' "$work/game.log")"
  fi
  # The two-player round of docs/round.png, typed as a player would, each answer once its
  # prompt is there.
  type_when_said "Selected: 1Plyr Game" 1 Down space
  type_when_said "Press Any Key To Continue.." 1 x
  type_when_said "Amount of Letters In Word (5 - 10):" 1 6 Return
  for letter in 1st:c 2nd:o 3rd:f 4th:f 5th:e 6th:e; do
    type_when_said "Input ${letter%:*} letter:" 1 "${letter#*:}" Return
  done
  type_when_said "Is this correct? (yes/no):" 1 y e s Return
  type_when_said "Input Category:" 1 shift+d r i n k s Return
  type_when_said "Input Amount of Guesses (5-10):" 1 7 Return
  type_when_said "Press Any Key To Start The Game..." 1 x
  type_when_said "Letter:" 1 f Return
  type_when_said "Letter:" 2 z Return
  type_when_said "Letter:" 3 e Return
  type_when_said "Letter:" 4
  window_shows "$work/linux/round.png" && passed "keys typed with xdotool play the round" ||
    fail "the window's round differs from the headless one"
  # Won: counted in the profile's folder, whose name has a letter outside ASCII, and F12 saves
  # the picture into a capture folder named so too.
  type_when_said "Letter:" 4 c Return
  type_when_said "Letter:" 5 o Return
  for _ in $(seq 600); do
    [ -f "$profile/AppData/Local/Grel Vin/statistics" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window" key F12
  for _ in $(seq 600); do
    compgen -G "$captures/grelvin-*.png" >/dev/null && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window" key alt+F4
  wait_for_game
  [ "$status" = 0 ] && passed "Alt+F4 ends the game with status 0" ||
    fail "Alt+F4 ended the game with status $status"
  if grep -q '^two-player  *1  *1 ' <("$wine_run" "$exe" --stats | tr -d '\r'); then
    passed "the round is counted in $profile"
  else
    fail "the round is not counted in $profile"
  fi
  compgen -G "$captures/grelvin-*.png" >/dev/null && passed "F12 saves into $captures" ||
    fail "F12 saved nothing into $captures"
fi

if start_window; then
  tests/windows/request_close.py "$window"
  wait_for_game
  [ "$status" = 0 ] && passed "the close button ends the game with status 0" ||
    fail "the close button ended the game with status $status"
fi

# The menu's click, through Wine's ALSA driver into ALSA's file device: a square wave of 250 Hz
# for a tenth of a tick (5.49 ms).
mkdir -p "$work/alsa-home"
cat >"$work/alsa-home/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$work/click.wav"
  format "wav"
}
EOF
if HOME=$work/alsa-home start_window with-sound; then
  xdotool windowfocus --sync "$window" key Down
  for _ in $(seq 100); do
    [ -s "$work/click.wav" ] && tests/windows/click_frequency.py "$work/click.wav" 250 5.49 \
      >/dev/null && break
    sleep 0.2
  done
  if measured=$(tests/windows/click_frequency.py "$work/click.wav" 250 5.49 2>&1); then
    passed "the menu's click: $measured"
  else
    fail "the menu's click: $measured"
  fi
  xdotool windowfocus --sync "$window" key alt+F4
  wait_for_game
fi

if [ "$failures" -ne 0 ]; then
  echo "test-windows: $failures failed" >&2
  exit 1
fi
echo "test-windows: all passed"
