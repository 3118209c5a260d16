#!/usr/bin/env bash
# Measures the SDL build of Grel Vin as a player runs it, on virtual X displays of its own (Xvfb),
# and prints a Markdown table: each figure's min, median and max over several runs, and its goal,
# then a summary naming each figure that missed its goal (a median, or the worst of all runs where
# the goal says so). The figures are this machine's: a miss fails the run (status 3) only with
# --strict. Status 1 when the measuring itself fails, 2 on bad arguments.
#
#   bench/measure_sdl.sh [--build-dir DIR] [--seconds S] [--runs N] [--scale N] [--strict]
#
# --build-dir  a configured build tree to use (default: build/bench, configured here with the
#              bench preset)
# --seconds    how long each CPU sample runs (default 5)
# --runs       how many times each figure is measured, at least 5 (default 5); launches are a
#              second apart, so that each X client is gone before the next one starts
# --scale      window scale for the 1280x1024 desktop runs (default: the game's own choice)
# --strict     exit with status 3 when a figure misses its goal
#
# The real `grelvin` binary gives the CPU while the menu pulses and while the title screen waits
# for a key (the game's and the X server's own, read from /proc/PID/task/*/schedstat), the
# game's wake-ups while the title screen waits (context switches of all its threads), and its
# peak memory. It runs on a 1280x1024 desktop, and full screen on 1920x1080 and 3840x2160 ones
# with a window manager (Openbox), as a player's desktop has one: without one a full-screen
# request leaves the window as it was. grelvin_first_picture times the real program from its
# launch to its first picture on the X server. grelvin_sdl_timing, the same SDL backend and
# services with a timing wrapper around the backend, gives sleep accuracy and the time from a key
# to the frame that shows it in a line entry and on the menu. bench/measure_sdl_pads.sh then
# measures a waiting screen with SDL's virtual game controller plugged in.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root/build/bench"
custom_build_dir=no
sample_seconds=5
runs=5
scale_args=()
strict=no

while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$(realpath "$2"); custom_build_dir=yes; shift 2 ;;
    --seconds) sample_seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --scale) scale_args=(--scale "$2"); shift 2 ;;
    --strict) strict=yes; shift ;;
    -h|--help) sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure_sdl.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 5 ]; then
  echo "measure_sdl.sh: --runs must be a whole number, 5 or more" >&2; exit 2
fi

log() { echo "measure_sdl: $*" >&2; }

"$root/scripts/install-deps.sh" xvfb xdotool openbox x11-utils libx11-dev

if [ "$custom_build_dir" = no ]; then
  (cd "$root" && cmake --preset bench >/dev/null)
else
  cmake -S "$root" -B "$build_dir" -DGRELVIN_BUILD_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build_dir" --target grelvin grelvin_sdl_timing grelvin_first_picture >/dev/null
game="$build_dir/grelvin"
probe="$build_dir/bench/grelvin_sdl_timing"
first_picture="$build_dir/bench/grelvin_first_picture"

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
game_pid=""
stop_game() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=""
}
stop_wm() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  wm_pid=""
}
stop_x() {
  stop_wm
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
  xvfb_pid=""
}
cleanup() {
  stop_game
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of our own with a desktop of the given size; Xvfb picks the first free
# display number and writes it to the descriptor it is given.
start_x() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; log "Xvfb did not start"; exit 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { log "Xvfb did not report its display"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Starts Openbox on our X server and waits until it manages the desktop.
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      return
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/wm.log" >&2
  log "the window manager did not start"
  exit 1
}

export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY
# Without a sound card SDL's dummy driver stands in, so the sound thread runs as it would.
if [ -z "${SDL_AUDIODRIVER:-}" ] && ! ls /dev/snd/pcm* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi

now_ns() { date +%s%N; }
# Processor time of a process, all its threads, in nanoseconds.
task_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
# Context switches of a process, all its threads: each is a wake-up.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ { sum += $2 } END { print sum + 0 }'
}
# The game's and the X server's CPU, as percentages of one core, and the game's wake-ups, over
# one sample.
sample() {
  local pid=$1 game_before x_before wakes_before ns_before game_after x_after wakes_after ns_after
  game_before=$(task_ns "$pid"); x_before=$(task_ns "$xvfb_pid"); wakes_before=$(switches "$pid")
  ns_before=$(now_ns)
  sleep "$sample_seconds"
  game_after=$(task_ns "$pid"); x_after=$(task_ns "$xvfb_pid"); wakes_after=$(switches "$pid")
  ns_after=$(now_ns)
  awk -v g="$((game_after - game_before))" -v x="$((x_after - x_before))" \
      -v w="$((wakes_after - wakes_before))" -v ns="$((ns_after - ns_before))" \
      'BEGIN { printf "%.4f %.4f %d", 100 * g / ns, 100 * x / ns, w }'
}
find_window() { timeout 10 xdotool search --sync --onlyvisible --name '^Grel Vin' | head -n1; }

# One run of the real game: the menu pulses, then the title screen waits for a key, then a round
# and a miss (so the peak memory covers both display modes and a guess). Appends to FILE:
#   menu_cpu menu_x_cpu menu_wakeups title_cpu title_x_cpu title_wakeups peak_kib
game_run() {
  local file=$1; shift
  "$game" --no-settings "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  local window
  window=$(find_window) || { cat "$work/game.err" >&2; log "the game's window did not appear"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
  if [ -n "$full_screen_size" ]; then
    local size
    size=$(xwininfo -id "$window" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = "$full_screen_size" ] ||
      misses+=("full screen on $full_screen_size: the window is $size")
  fi
  local menu title
  menu=$(sample "$game_pid")
  xdotool key space
  sleep 1
  title=$(sample "$game_pid")
  xdotool key space
  sleep 0.5
  xdotool type --delay 50 '1'
  xdotool key Return
  sleep 1.5
  local peak
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || log "the game exited with status $status after SIGTERM"
  echo "$menu $title $peak" >>"$file"
}

# Runs the probe in a key-timing mode, sends it keys from outside, and appends its figures.
probe_keys() {
  local mode=$1 count=$2 file=$3; shift 3
  "$probe" "$mode" "$count" >"$work/probe.out" 2>"$work/probe.err" &
  game_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready' "$work/probe.out" 2>/dev/null && break
    sleep 0.1
  done
  local window
  window=$(find_window) || { cat "$work/probe.err" >&2; log "the probe's window did not appear"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key --delay "$1" "${@:2}"
  for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && kill -TERM "$game_pid"
  wait "$game_pid" || true
  game_pid=""
  grep -v '^ready' "$work/probe.out" >>"$file"
}

# min, median and max of the COLUMNth field of FILE's lines.
spread() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "- - -"; exit }
          m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          print v[1], m, v[NR] }'
}
# The same for the probe figure NAME in FILE.
figure_spread() {
  awk -v n="$2" '$1 == n { print $2 }' "$1" >"$work/figure"
  spread "$work/figure" 1
}

rows=()
misses=()
# Adds a table row: label, "min median max", decimals, unit, goal operator (<= or <), goal
# (empty for none).
row() {
  local label=$1 values=$2 decimals=$3 unit=$4 operator=$5 goal=$6
  local min median max verdict=""
  read -r min median max <<<"$values"
  fmt() { awk -v v="$1" -v d="$decimals" 'BEGIN { if (v == "-") print "-"; else printf "%.*f", d, v }'; }
  if [ -n "$goal" ]; then
    if awk -v v="$median" -v g="$goal" -v op="$operator" \
         'BEGIN { exit !(v != "-" && ((op == "<" && v + 0 < g + 0) || (op == "<=" && v + 0 <= g + 0))) }'; then
      verdict="met"
    else
      verdict="**missed**"
      misses+=("$label: median $(fmt "$median") $unit, goal $operator $goal $unit")
    fi
  fi
  rows+=("| $label | $(fmt "$min") | $(fmt "$median") | $(fmt "$max") | $unit | ${goal:+$operator $goal} | $verdict |")
}

# --- The real game on each desktop ---------------------------------------------------------------
declare -A desktops=([windowed]=1280x1024 [full1080]=1920x1080 [full2160]=3840x2160)
for config in windowed full1080 full2160 scale16; do
  case "$config" in
    windowed) desktop=1280x1024; args=("${scale_args[@]}") ;;
    full1080|full2160) desktop=${desktops[$config]}; args=(--fullscreen) ;;
    scale16) desktop=1280x1024; args=(--scale 16) ;;
  esac
  full_screen_size=""
  [ "${args[*]}" != --fullscreen ] || full_screen_size=$desktop
  start_x "$desktop"
  case "$config" in
    full*) start_wm ;;
  esac
  log "$config: the game on a $desktop desktop ${args[*]}, $runs runs of ${sample_seconds} s samples"
  for _ in $(seq "$runs"); do
    game_run "$work/$config.data" "${args[@]}"
    sleep 1
  done
  stop_x
  sleep 1
done

# --- The timing probe on the 1280x1024 desktop -------------------------------------------------
start_x 1280x1024
log "sleepSeconds(1): $runs runs of 10 waits"
for _ in $(seq "$runs"); do
  timeout 60 "$probe" sleep 10 >>"$work/sleep.data" 2>"$work/sleep.err" ||
    { cat "$work/sleep.err" >&2; log "the sleep probe failed"; exit 1; }
  sleep 1
done
log "key to frame in a line entry: $runs runs of 20 keys"
for _ in $(seq "$runs"); do
  keys=(); for _ in $(seq 10); do keys+=(a BackSpace); done
  probe_keys echo 20 "$work/echo.data" 60 "${keys[@]}"
  sleep 1
done
log "key to frame on the menu: $runs runs of 10 keys"
for _ in $(seq "$runs"); do
  probe_keys menu 10 "$work/menu.data" 300 Down Down Up Up Down Down Up Up Down Down
  sleep 1
done
log "start-up of the real program to its first picture: $runs starts"
for _ in $(seq "$runs"); do
  timeout 30 "$first_picture" "$game" >>"$work/startup.data" 2>>"$work/startup.err" ||
    { cat "$work/startup.err" >&2; log "timing the start-up failed"; exit 1; }
  sleep 1
done
stop_x

# --- The table ---------------------------------------------------------------------------------
for config in windowed full1080 full2160; do
  case "$config" in
    windowed) where="1280x1024 desktop, window" ;;
    full1080) where="full screen 1920x1080" ;;
    full2160) where="full screen 3840x2160" ;;
  esac
  row "CPU while the menu pulses, $where" "$(spread "$work/$config.data" 1)" 3 "% of a core" "<" 0.5
  row "X server CPU while the menu pulses, $where" "$(spread "$work/$config.data" 2)" 3 "% of a core" "" ""
  row "CPU while the title screen waits, $where" "$(spread "$work/$config.data" 4)" 3 "% of a core" "<=" 0.05
  row "X server CPU while the title screen waits, $where" "$(spread "$work/$config.data" 5)" 3 "% of a core" "" ""
  row "wake-ups of the game's threads while the title screen waits ${sample_seconds} s, $where" \
    "$(spread "$work/$config.data" 6)" 0 "" "<=" 0
done
row "CPU while the menu pulses, 1280x1024 desktop, --scale 16" "$(spread "$work/scale16.data" 1)" 3 "% of a core" "<" 0.5
for config in windowed scale16 full2160; do
  awk '{ print $7 / 1024 }' "$work/$config.data" >"$work/$config.mib"
done
row "peak memory (menu, title, a round), default window" "$(spread "$work/windowed.mib" 1)" 1 "MiB" "<=" 16
row "peak memory, --scale 16" "$(spread "$work/scale16.mib" 1)" 1 "MiB" "<=" 48
row "peak memory, full screen 3840x2160" "$(spread "$work/full2160.mib" 1)" 1 "MiB" "" ""
row "sleepSeconds(1): worst error of 10 waits against 989.0 ms" \
  "$(figure_spread "$work/sleep.data" sleep_max_abs_error_ms)" 2 "ms" "<=" 2
row "CPU during sleepSeconds(1)" "$(figure_spread "$work/sleep.data" sleep_cpu_percent)" 3 "% of a core" "<" 1
row "key to the frame that shows it, line entry (median of 20 keys)" \
  "$(figure_spread "$work/echo.data" echo_median_ms)" 1 "ms" "<=" 16.7
row "key to the frame that shows it, line entry (worst of 20 keys)" \
  "$(figure_spread "$work/echo.data" echo_max_ms)" 1 "ms" "" ""
# Every run's worst key, not only the median run's, within one frame.
worst_echo=$(figure_spread "$work/echo.data" echo_max_ms | awk '{ print $3 }')
if ! awk -v v="$worst_echo" 'BEGIN { exit !(v != "-" && v + 0 < 16.7) }'; then
  misses+=("key to the frame that shows it, line entry, worst of all runs: $worst_echo ms, goal < 16.7 ms")
fi
echo_keys=$(awk '$1 == "echo_count" { sum += $2 } END { print sum + 0 }' "$work/echo.data")
if [ "$echo_keys" -ne $((runs * 20)) ]; then
  misses+=("keys that reached the line entry: $echo_keys, goal all $((runs * 20))")
fi
# The key shows at once as the erased box; the box at its new place comes after the click and
# the pass's delay, in the menu's order.
row "key to the frame with the erased box, menu (median of 10 keys)" \
  "$(figure_spread "$work/menu.data" menu_erased_median_ms)" 1 "ms" "<=" 16.7
row "key to the frame with the box moved, menu (median of 10 keys)" \
  "$(figure_spread "$work/menu.data" menu_moved_median_ms)" 1 "ms" "" ""
row "key to the frame with the box moved, menu (worst of 10 keys)" \
  "$(figure_spread "$work/menu.data" menu_moved_max_ms)" 1 "ms" "" ""
row "time to present one frame, line entry (mean)" \
  "$(figure_spread "$work/echo.data" present_mean_ms)" 2 "ms" "" ""
row "start-up, launch to the first picture on the X server" \
  "$(figure_spread "$work/startup.data" first_picture_ms)" 0 "ms" "" ""

echo
echo "SDL build on Xvfb (Openbox for full screen), audio driver ${SDL_AUDIODRIVER:-default}, $(nproc) cores" \
  "($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)), $runs runs each"
echo
echo "| figure | min | median | max | unit | goal (median) | |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
if [ ${#misses[@]} -eq 0 ]; then
  echo "measure_sdl: every figure met its goal"
else
  echo "measure_sdl: ${#misses[@]} figure(s) missed the goal on this machine:"
  printf '  %s\n' "${misses[@]}"
fi

# A waiting screen with a game controller plugged in, on a display of its own.
echo
pads_args=(--seconds "$sample_seconds" --runs "$runs")
[ "$custom_build_dir" = no ] || pads_args+=(--build-dir "$build_dir")
[ "$strict" = no ] || pads_args+=(--strict)
pads_status=0
"$root/bench/measure_sdl_pads.sh" "${pads_args[@]}" || pads_status=$?
case "$pads_status" in
  0|3) ;;
  *) log "measuring with a game controller failed"; exit 1 ;;
esac
[ "$strict" = no ] || { [ ${#misses[@]} -eq 0 ] && [ "$pads_status" -eq 0 ]; } || exit 3
