#!/usr/bin/env bash
# Measures the SDL build of Grel Vin as a player runs it, on a virtual X display of its own
# (Xvfb), and prints a Markdown table: figure, measured, target. Exits with status 3, naming
# each one, when a figure misses its target (status 1 when the measuring itself fails).
#
#   bench/measure_sdl.sh [--build-dir DIR] [--seconds S] [--scale N]
#
# --build-dir  a configured build tree to use (default: build/bench, configured here with the
#              bench preset)
# --seconds    how long each CPU sample runs (default 10)
# --scale      window scale passed to the game (default: the game's own choice for the display)
#
# The game's CPU while the menu pulses and while the title screen waits for a key, and its peak
# memory, come from the real `grelvin` binary, read from /proc. Sleep accuracy, the time from a
# key to the frame that shows it, and start-up to the first frame come from grelvin_sdl_timing,
# which runs the same SDL backend and services with a timing wrapper around the backend.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root/build/bench"
custom_build_dir=no
sample_seconds=10
scale_args=()

while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$(realpath "$2"); custom_build_dir=yes; shift 2 ;;
    --seconds) sample_seconds=$2; shift 2 ;;
    --scale) scale_args=(--scale "$2"); shift 2 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure_sdl.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done

log() { echo "measure_sdl: $*" >&2; }

"$root/scripts/install-deps.sh" xvfb xdotool x11-apps

if [ "$custom_build_dir" = no ]; then
  (cd "$root" && cmake --preset bench >/dev/null)
else
  cmake -S "$root" -B "$build_dir" -DGRELVIN_BUILD_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build_dir" --target grelvin grelvin_sdl_timing >/dev/null
game="$build_dir/grelvin"
probe="$build_dir/bench/grelvin_sdl_timing"

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    # Our display's socket, should the server have left it behind.
    local number
    number=$(head -n1 "$work/display" 2>/dev/null || true)
    if [ -n "$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      rm -f "/tmp/.X11-unix/X$number"
    fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks the first free display number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; log "Xvfb did not start"; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { log "Xvfb did not report its display"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY
# Without a sound card SDL's dummy driver stands in, so the sound thread still runs as it would.
if [ -z "${SDL_AUDIODRIVER:-}" ] && ! ls /dev/snd/pcm* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi
log "Xvfb on $DISPLAY, audio driver ${SDL_AUDIODRIVER:-default}"

clock_ticks=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
# User plus system time of a process, all its threads, in clock ticks. The command name in
# parentheses may hold blanks, so the fields are counted after it.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# CPU use of a process over `sample_seconds`, as a percentage of one core.
cpu_percent() {
  local pid=$1 ticks_before ticks_after ns_before ns_after
  ticks_before=$(cpu_ticks "$pid"); ns_before=$(now_ns)
  sleep "$sample_seconds"
  ticks_after=$(cpu_ticks "$pid"); ns_after=$(now_ns)
  awk -v t="$((ticks_after - ticks_before))" -v hz="$clock_ticks" \
      -v ns="$((ns_after - ns_before))" 'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }'
}
# A fingerprint of what the display shows now.
screen_hash() { xwd -root -silent | md5sum | cut -d' ' -f1; }
screen_changes() {
  local first
  first=$(screen_hash); sleep 0.3
  [ "$(screen_hash)" != "$first" ]
}
find_window() { timeout 10 xdotool search --sync --onlyvisible --name '^Grel Vin' | head -n1; }
probe_figure() { awk -v name="$1" '$1 == name { print $2 }' "$2"; }

# --- The real game: the menu pulses, then the title screen waits for a key. ---
"$game" "${scale_args[@]}" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
window=$(find_window) || { cat "$work/game.err" >&2; log "the game's window did not appear"; exit 1; }
xdotool windowfocus --sync "$window"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
sleep 1
screen_changes || { log "the menu is not pulsing"; exit 1; }
log "menu: sampling CPU for ${sample_seconds} s"
menu_cpu=$(cpu_percent "$game_pid")
xdotool key space
sleep 1
if screen_changes; then
  log "the title screen did not come (the screen still changes)"; exit 1
fi
log "title screen: sampling CPU for ${sample_seconds} s"
title_cpu=$(cpu_percent "$game_pid")
# Into the round and one miss, so the peak memory covers both display modes and a guess.
xdotool key space
sleep 0.5
xdotool type --delay 50 '1'
xdotool key Return
sleep 1.5
peak_rss_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
kill -TERM "$game_pid"
game_status=0
wait "$game_pid" || game_status=$?
game_pid=""
[ "$game_status" -eq 0 ] || log "the game exited with status $game_status after SIGTERM"

# --- The timing probe: sleepSeconds(1), key to frame, start-up to first frame. ---
log "sleepSeconds(1): 20 times"
timeout 60 "$probe" sleep 20 >"$work/sleep.out" 2>"$work/sleep.err" ||
  { cat "$work/sleep.err" >&2; log "the sleep probe failed"; exit 1; }

key_count=40
log "key to frame: $key_count keys typed into a line entry"
"$probe" echo "$key_count" >"$work/echo.out" 2>"$work/echo.err" &
game_pid=$!
for _ in $(seq 100); do
  grep -q '^ready' "$work/echo.out" 2>/dev/null && break
  sleep 0.1
done
window=$(find_window) || { cat "$work/echo.err" >&2; log "the probe's window did not appear"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
keys=()
for _ in $(seq $((key_count / 2))); do keys+=(a BackSpace); done
xdotool key --delay 60 "${keys[@]}"
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  kill -TERM "$game_pid"
fi
wait "$game_pid" || true
game_pid=""

log "start-up to first frame: 5 starts"
startups=()
for _ in 1 2 3 4 5; do
  timeout 30 "$probe" startup "$(now_ns)" >"$work/startup.out" 2>>"$work/startup.err" ||
    { cat "$work/startup.err" >&2; log "the start-up probe failed"; exit 1; }
  startups+=("$(probe_figure startup_first_frame_ms "$work/startup.out")")
done
startup_median=$(printf '%s\n' "${startups[@]}" | sort -n | sed -n 3p)
startup_max=$(printf '%s\n' "${startups[@]}" | sort -n | tail -n1)

# --- The table. ---
fmt() { awk -v v="$1" -v d="$2" 'BEGIN { printf "%.*f", d, v }'; }
# " (over)" when a value is not below its limit.
over() { awk -v v="$1" -v limit="$2" 'BEGIN { if (v + 0 >= limit + 0) printf " (over)" }'; }
sleep_mean=$(probe_figure sleep_mean_error_ms "$work/sleep.out")
sleep_max=$(probe_figure sleep_max_abs_error_ms "$work/sleep.out")
sleep_cpu=$(probe_figure sleep_cpu_percent "$work/sleep.out")
echo_count=$(probe_figure echo_count "$work/echo.out")
echo_median=$(probe_figure echo_median_ms "$work/echo.out")
echo_max=$(probe_figure echo_max_ms "$work/echo.out")
present_mean=$(probe_figure present_mean_ms "$work/echo.out")
[ "${echo_count:-0}" -eq "$key_count" ] ||
  log "only ${echo_count:-0} of $key_count typed keys reached the line entry"
frame_ms=16.7

echo
echo "SDL build on Xvfb $DISPLAY (window ${geometry:-?}), audio driver ${SDL_AUDIODRIVER:-default}, $(nproc) cores"
echo
echo "| figure | measured | target |"
echo "|---|---|---|"
echo "| CPU while the title screen waits for a key (${sample_seconds} s) | $(fmt "$title_cpu" 2) % of one core$(over "$title_cpu" 1) | < 1 % |"
echo "| CPU while the menu pulses (${sample_seconds} s) | $(fmt "$menu_cpu" 2) % of one core$(over "$menu_cpu" 3) | < 3 % |"
echo "| CPU during sleepSeconds(1) (20 waits) | $(fmt "$sleep_cpu" 2) % of one core$(over "$sleep_cpu" 1) | < 1 % |"
echo "| sleepSeconds(1) against 18 ticks = 989.0 ms (20 waits) | mean $(fmt "$sleep_mean" 2) ms, worst $(fmt "$sleep_max" 2) ms off$(over "$sleep_max" 2) | within 2 ms |"
echo "| key event to the frame that shows it (${echo_count:-0} keys in a line entry) | median $(fmt "${echo_median:-0}" 1) ms, worst $(fmt "${echo_max:-0}" 1) ms$(over "${echo_max:-99}" "$frame_ms") | within one frame, $frame_ms ms |"
echo "| time to present one frame (line entry) | mean $(fmt "${present_mean:-0}" 2) ms | |"
echo "| start-up to the first menu frame (5 starts) | median $(fmt "$startup_median" 0) ms, worst $(fmt "$startup_max" 0) ms | |"
echo "| peak resident memory (menu, title, a round) | $(awk -v k="$peak_rss_kib" 'BEGIN { printf "%.1f", k / 1024 }') MiB | |"

# The figures that missed their targets, each named; any of them fails the run.
misses=()
check_below() {
  if [ -n "$(over "$2" "$3")" ]; then
    misses+=("$1: $(fmt "$2" 2) $4, target below $3 $4")
  fi
}
check_below "CPU while the title screen waits for a key" "$title_cpu" 1 "% of one core"
check_below "CPU while the menu pulses" "$menu_cpu" 3 "% of one core"
check_below "CPU during sleepSeconds(1)" "$sleep_cpu" 1 "% of one core"
check_below "sleepSeconds(1), worst error" "$sleep_max" 2 ms
check_below "key event to the frame that shows it, worst" "${echo_max:-99}" "$frame_ms" ms
if [ "${echo_count:-0}" -ne "$key_count" ]; then
  misses+=("keys that reached the line entry: ${echo_count:-0}, target all $key_count")
fi
echo
if [ ${#misses[@]} -ne 0 ]; then
  echo "measure_sdl: FAILED: ${#misses[@]} figure(s) missed the target:" >&2
  printf '  %s\n' "${misses[@]}" >&2
  exit 3
fi
log "every figure met its target"
