#!/usr/bin/env bash
# Measures what a screen that waits for a key costs in the SDL window with a game controller
# plugged in (SDL's virtual one), against the same screen without one, on a virtual X display of
# its own (Xvfb), and prints a Markdown table: each figure's min, median and max over several
# runs, and its goal. SDL's own event wait with the pad plugged in is measured beside them, for
# comparison. Status 3 when a goal is missed and --strict is given; 1 when the measuring fails;
# 2 on bad arguments.
#
#   bench/measure_sdl_pads.sh [--build-dir DIR] [--windows] [--seconds S] [--runs N] [--strict]
#
# --build-dir  a configured build tree to use (default: build/bench, configured here with the
#              bench preset)
# --windows    measure the Windows build under Wine instead (build/windows, after
#              `make windows`), in a Wine prefix of its own, with the pointer away from the
#              window: over it, Wine asks the window where the pointer is some 40 times a second.
# --seconds    how long each sample runs (default 5)
# --runs       how many times each figure is measured, at least 3 (default 5)
# --strict     exit with status 3 when a figure misses its goal
#
# The CPU is the probe's threads' own (/proc/PID/task/*/schedstat), the wake-ups its threads'
# context switches, per second.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root/build/bench"
custom_build_dir=no
sample_seconds=5
runs=5
strict=no
windows=no
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$(realpath "$2"); custom_build_dir=yes; shift 2 ;;
    --seconds) sample_seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --strict) strict=yes; shift ;;
    --windows) windows=yes; shift ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure_sdl_pads.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 3 ]; then
  echo "measure_sdl_pads.sh: --runs must be a whole number, 3 or more" >&2; exit 2
fi
log() { echo "measure_sdl_pads: $*" >&2; }

"$root/scripts/install-deps.sh" xvfb
if [ "$windows" = yes ]; then
  [ -f "$root/build/windows/build.ninja" ] ||
    { log "no Windows build: run make windows first"; exit 1; }
  (cd "$root" && cmake --build --preset windows --target grelvin_sdl_pad_wait >/dev/null)
  probe="$root/build/windows/grelvin_sdl_pad_wait.exe"
elif [ "$custom_build_dir" = no ]; then
  (cd "$root" && cmake --preset bench >/dev/null)
else
  cmake -S "$root" -B "$build_dir" -DGRELVIN_BUILD_BENCHMARKS=ON >/dev/null
fi
if [ "$windows" = no ]; then
  cmake --build "$build_dir" --target grelvin_sdl_pad_wait >/dev/null
  probe="$build_dir/bench/grelvin_sdl_pad_wait"
fi

work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
  if [ -n "$probe_pid" ]; then kill "$probe_pid" 2>/dev/null || true; wait "$probe_pid" 2>/dev/null || true; fi
  [ "$windows" = no ] || wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; log "Xvfb did not start"; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { log "Xvfb did not report its display"; exit 1; }
display_number=$(head -n1 "$work/display")
export DISPLAY=":$display_number" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY
if [ "$windows" = yes ]; then
  export WINEPREFIX="$work/wine"
  unset SDL_VIDEODRIVER  # Windows' own
  log "making a Wine prefix"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  "$root/scripts/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
fi

# Starts the probe in MODE; sets probe_pid. SDL's own wait on Windows is the one that looks at
# the pads itself (the game asks it not to).
start_probe() {
  if [ "$windows" = no ]; then
    "$probe" "$1" >"$work/probe.out" 2>"$work/probe.err" &
  elif [ "$1" = pad-sdl-wait ]; then
    SDL_AUTO_UPDATE_JOYSTICKS=1 "$root/scripts/wine-run.sh" "$probe" "$1" >"$work/probe.out" \
      2>"$work/probe.err" &
  else
    "$root/scripts/wine-run.sh" "$probe" "$1" >"$work/probe.out" 2>"$work/probe.err" &
  fi
  probe_pid=$!
}

now_ns() { date +%s%N; }
task_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ { sum += $2 } END { print sum + 0 }'
}

# One run of the probe in MODE: appends "cpu_percent wakeups_per_second" to FILE.
probe_run() {
  local mode=$1 file=$2
  start_probe "$mode"
  for _ in $(seq 300); do
    grep -q '^ready' "$work/probe.out" 2>/dev/null && break
    kill -0 "$probe_pid" 2>/dev/null || { cat "$work/probe.err" >&2; log "the probe ended"; exit 1; }
    sleep 0.1
  done
  grep -q '^ready' "$work/probe.out" || { log "the probe did not get ready"; exit 1; }
  # Wine's threads of the start ended, so that none ends within the sample.
  if [ "$windows" = yes ]; then xdotool mousemove 1279 1023; sleep 3; else sleep 1; fi
  local cpu_before wakes_before ns_before cpu_after wakes_after ns_after
  cpu_before=$(task_ns "$probe_pid"); wakes_before=$(switches "$probe_pid"); ns_before=$(now_ns)
  sleep "$sample_seconds"
  cpu_after=$(task_ns "$probe_pid"); wakes_after=$(switches "$probe_pid"); ns_after=$(now_ns)
  kill -TERM "$probe_pid"
  # Under Wine SIGTERM ends the program at once, with that signal's status.
  wait "$probe_pid" || [ "$windows" = yes ] || { log "the probe failed after SIGTERM"; exit 1; }
  probe_pid=""
  awk -v c="$((cpu_after - cpu_before))" -v w="$((wakes_after - wakes_before))" \
      -v ns="$((ns_after - ns_before))" 'BEGIN { printf "%.4f %.2f\n", 100 * c / ns, w * 1e9 / ns }' >>"$file"
}

spread() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          print v[1], m, v[NR] }'
}
rows=()
misses=()
row() {
  local label=$1 values=$2 decimals=$3 unit=$4 goal=$5 min median max verdict=""
  read -r min median max <<<"$values"
  if [ -n "$goal" ]; then
    if awk -v v="$median" -v g="$goal" 'BEGIN { exit !(v + 0 <= g + 0) }'; then
      verdict="met"
    else
      verdict="**missed**"; misses+=("$label: median $median $unit, goal <= $goal $unit")
    fi
  fi
  rows+=("| $label | $(printf '%.*f' "$decimals" "$min") | $(printf '%.*f' "$decimals" "$median") |\
 $(printf '%.*f' "$decimals" "$max") | $unit | ${goal:+<= $goal} | $verdict |")
}

for mode in none pad pad-sdl-wait; do
  log "$mode: $runs runs of ${sample_seconds} s samples"
  for _ in $(seq "$runs"); do
    probe_run "$mode" "$work/$mode.data"
  done
done

for mode in none pad pad-sdl-wait; do
  case "$mode" in
    none) where="no controller"; goal_cpu=0.05; goal_wakes=2 ;;
    pad) where="a virtual controller plugged in"; goal_cpu=0.05; goal_wakes=2 ;;
    pad-sdl-wait) where="a virtual controller, SDL's own event wait"; goal_cpu=""; goal_wakes="" ;;
  esac
  row "CPU while a screen waits for a key, $where" "$(spread "$work/$mode.data" 1)" 3 "% of a core" "$goal_cpu"
  row "wake-ups while a screen waits for a key, $where" "$(spread "$work/$mode.data" 2)" 1 "per second" "$goal_wakes"
done

echo
build="SDL build on Xvfb"
[ "$windows" = no ] || build="Windows build under $(wine --version 2>/dev/null || echo Wine) on Xvfb"
echo "$build, $(nproc) cores ($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)), $runs runs of ${sample_seconds} s each"
echo
echo "| figure | min | median | max | unit | goal (median) | |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
if [ ${#misses[@]} -eq 0 ]; then
  echo "measure_sdl_pads: every figure met its goal"
  exit 0
fi
echo "measure_sdl_pads: ${#misses[@]} figure(s) missed the goal:"
printf '  %s\n' "${misses[@]}"
[ "$strict" = no ] || exit 3
