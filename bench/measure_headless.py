#!/usr/bin/env python3
"""Measures whole headless games as processes: processor time (user + system) and peak resident
memory of one `grelvin --headless` run from start to exit, each game repeated, with the minimum,
median and maximum. Exits with status 3 when a median misses its goal.

The processor time comes from wait4 on a child started by posix_spawn. The peak memory comes
from GNU time (/usr/bin/time): Linux carries the peak of the process that called exec into the
child's figure, and a small launcher keeps that below the game's own.

    bench/measure_headless.py [path/to/grelvin] [--runs N]
"""
import os
import statistics
import subprocess
import sys

GOAL_CPU_MS = 3.0
GOAL_PEAK_MB = 4.0

GAMES = {
    "one-player game, lost": "{Space}xa{Enter}e{Enter}i{Enter}o{Enter}u{Enter}s{Enter}t{Enter}"
                             "r{Enter}n{Enter}l{Enter}{pause 30}n{Enter}",
    "two-player game, won": "{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}"
                            "e{Enter}yes{Enter}Drinks{Enter}7{Enter}xf{Enter}z{Enter}e{Enter}"
                            "c{Enter}o{Enter}{pause 30}n{Enter}",
}


def run_once(binary, keys):
    command = [binary, "--headless", "--keys", keys]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               close_fds=False)  # posix_spawn
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"measure_headless: {binary} failed on {keys!r}")
    cpu_ms = (usage.ru_utime + usage.ru_stime) * 1000.0
    timed = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True, check=True)
    peak_mb = int(timed.stderr.strip().splitlines()[-1]) / 1024.0  # kilobytes
    return cpu_ms, peak_mb


def main():
    args = sys.argv[1:]
    runs = 20
    if "--runs" in args:
        index = args.index("--runs")
        runs = int(args[index + 1])
        del args[index:index + 2]
    binary = args[0] if args else "build/release/grelvin"
    missed = []
    print("| game | CPU ms min / median / max | peak MB min / median / max |")
    print("|---|---|---|")
    for name, keys in GAMES.items():
        samples = [run_once(binary, keys) for _ in range(runs)]
        cpu = sorted(s[0] for s in samples)
        peak = sorted(s[1] for s in samples)
        print(f"| {name} | {cpu[0]:.2f} / {statistics.median(cpu):.2f} / {cpu[-1]:.2f} "
              f"| {peak[0]:.2f} / {statistics.median(peak):.2f} / {peak[-1]:.2f} |")
        if statistics.median(cpu) > GOAL_CPU_MS:
            missed.append(f"{name}: CPU median {statistics.median(cpu):.2f} ms > {GOAL_CPU_MS} ms")
        if statistics.median(peak) > GOAL_PEAK_MB:
            missed.append(f"{name}: peak median {statistics.median(peak):.2f} MB > {GOAL_PEAK_MB} MB")
    for line in missed:
        print(f"measure_headless: FAILED: {line}", file=sys.stderr)
    return 3 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
