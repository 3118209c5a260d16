#!/usr/bin/env python3
"""Measures whole headless games as processes: processor time (user + system) and peak resident
memory of one `grelvin --headless` run from start to exit, each game repeated, with the minimum,
median and maximum, for the program with a window (which loads SDL) and for the build without
SDL (-DGRELVIN_WITH_SDL=OFF). A median that misses its goal is reported in the closing summary;
the figures are this machine's, so a miss fails the run (status 3) only with --strict.

The processor time comes from wait4 on a child started by posix_spawn. The peak memory comes
from GNU time (/usr/bin/time): Linux carries the peak of the process that called exec into the
child's figure, and a small launcher keeps that below the game's own.

    bench/measure_headless.py [path/to/grelvin [path/to/grelvin-without-sdl]] [--runs N] [--strict]
"""
import os
import statistics
import subprocess
import sys

# Goals of each build: processor milliseconds and peak megabytes, medians.
GOALS = {
    "with SDL": (12.0, 12.0),
    "without SDL": (4.0, 5.0),
}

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
    strict = "--strict" in args
    args = [arg for arg in args if arg != "--strict"]
    if "--runs" in args:
        index = args.index("--runs")
        runs = int(args[index + 1])
        del args[index:index + 2]
    binaries = {
        "with SDL": args[0] if args else "build/release/grelvin",
        "without SDL": args[1] if len(args) > 1 else "build/release/grelvin_without_sdl",
    }
    missed = []
    print("| build | game | CPU ms min / median / max | peak MB min / median / max |")
    print("|---|---|---|---|")
    for build, binary in binaries.items():
        goal_cpu_ms, goal_peak_mb = GOALS[build]
        for name, keys in GAMES.items():
            samples = [run_once(binary, keys) for _ in range(runs)]
            cpu = sorted(s[0] for s in samples)
            peak = sorted(s[1] for s in samples)
            print(f"| {build} | {name} | {cpu[0]:.2f} / {statistics.median(cpu):.2f} / "
                  f"{cpu[-1]:.2f} | {peak[0]:.2f} / {statistics.median(peak):.2f} / "
                  f"{peak[-1]:.2f} |")
            if statistics.median(cpu) > goal_cpu_ms:
                missed.append(f"{build}, {name}: CPU median {statistics.median(cpu):.2f} ms "
                              f"> {goal_cpu_ms} ms")
            if statistics.median(peak) > goal_peak_mb:
                missed.append(f"{build}, {name}: peak median {statistics.median(peak):.2f} MB "
                              f"> {goal_peak_mb} MB")
    print()
    if not missed:
        print("measure_headless: every median met its goal")
        return 0
    print(f"measure_headless: {len(missed)} median(s) missed the goal on this machine:")
    for line in missed:
        print(f"  {line}")
    return 3 if strict else 0


if __name__ == "__main__":
    sys.exit(main())
