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
# From the zip as players unpack it: a shipped list by its name, an output that replaces a file
# (which rename would not), a UTF-8 file name.
unzip -q "$source_dir"/build/windows/grelvin-*-windows-x86_64.zip -d "$work/zip"
zip_exe=$(echo "$work"/zip/grelvin-*/grelvin.exe)
echo "an earlier file" >"$work/windows/Grüße ✓.png"
(cd "$work/windows" && "$wine_run" "$zip_exe" --headless --keys '{Space}x' \
  --screenshot "Grüße ✓.png" && mv "Grüße ✓.png" replaced.png)
cp "$work/linux/readme-round.png" "$work/linux/replaced.png"
for side in linux windows; do
  program=$linux
  [ "$side" = windows ] && program="$wine_run $zip_exe"
  (cd "$work/$side" && $program --headless --puzzles children --keys '{Space}' \
    --text-dump shipped-list.txt)
done
for file in menu.png round.png one-player-win.gif two-player-loss.gif readme-round.png \
  readme-round.txt replaced.png shipped-list.txt; do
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

# Starts the game's window (muted unless told otherwise); sets game_pid and window.
start_window() {
  local sound=--mute
  [ "${1:-}" = with-sound ] && sound=
  "$wine_run" "$exe" --scale 1 --square-pixels $sound >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Grel Vin$' | head -1)
  [ -n "$window" ] || { fail "no window opened"; cat "$work/game.log" >&2; return 1; }
  # No window manager gives the window the keyboard; and Xvfb draws the pointer into its screen.
  xdotool windowfocus --sync "$window" mousemove 0 0
}

# Waits up to 20 s for the window to show a picture (window_matches_png.py arguments after it).
window_shows() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}')
  x=${geometry%,*}
  y=${geometry#*,}
  for _ in $(seq 100); do
    tests/windows/window_matches_png.py "$screen_file" "$x" "$y" "$@" >/dev/null && return 0
    sleep 0.2
  done
  GRELVIN_SHOWN_PNG=${GRELVIN_SHOWN_PNG:-} tests/windows/window_matches_png.py "$screen_file" "$x" "$y" "$@"
  return 1
}

# Waits up to 20 s for the game to end; sets status to its status ("still running" if it does
# not end).
wait_for_game() {
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    status="still running"
    kill "$game_pid"
  fi
  local code=0
  wait "$game_pid" || code=$?
  [ -n "$status" ] || status=$code
}

if start_window; then
  # The menu, its box in whatever shade the pulse has reached (the headless one: 113,113,113).
  window_shows "$work/linux/menu.png" 113,113,113 && passed "the window shows the menu" ||
    fail "the window's menu differs from the headless one"
  # The two-player round of docs/round.png, typed as a player would.
  xdotool windowfocus --sync "$window" key --delay 120 Down space x 6 Return c Return o Return f Return f Return e Return \
    e Return y e s Return shift+d r i n k s Return 7 Return x f Return z Return e Return
  window_shows "$work/linux/round.png" && passed "keys typed with xdotool play the round" ||
    fail "the window's round differs from the headless one"
  xdotool windowfocus --sync "$window" key alt+F4
  status=
  wait_for_game
  [ "$status" = 0 ] && passed "Alt+F4 ends the game with status 0" ||
    fail "Alt+F4 ended the game with status $status"
fi

if start_window; then
  tests/windows/request_close.py "$window"
  status=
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
  status=
  wait_for_game
fi

if [ "$failures" -ne 0 ]; then
  echo "test-windows: $failures failed" >&2
  exit 1
fi
echo "test-windows: all passed"
