#!/usr/bin/env python3
"""The first tone in a WAV file that ALSA's file plugin wrote: its frequency and how long it lasts.

Usage: click_frequency.py SOUND.wav HERTZ MILLISECONDS
Exit 0 when the tone's frequency is within 1 % of HERTZ and it lasts MILLISECONDS within half a
millisecond, else 1; prints what it measured either way.
"""
import itertools
import struct
import sys


def samples(path):
    data = open(path, "rb").read()
    at = data.index(b"fmt ")
    kind, channels, rate, _, block, bits = struct.unpack("<HHIIHH", data[at + 8:at + 24])
    # The plugin may leave the data chunk's size unwritten: the samples run to the end.
    pcm = data[data.index(b"data") + 8:]
    code = {(1, 16): "<h", (1, 32): "<i", (3, 32): "<f"}.get((kind, bits))
    if code is None:
        sys.exit(f"{path}: format {kind} with {bits} bits is not read here")
    # The first channel alone.
    return rate, [struct.unpack_from(code, pcm, i)[0]
                  for i in range(0, len(pcm) - block + 1, block)]


def main():
    path, hertz, milliseconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    rate, values = samples(path)
    # Runs of samples of one sign: a square wave is half periods of one sign each.
    runs = [(sign, len(list(group)))
            for sign, group in itertools.groupby(values, key=lambda v: (v > 0) - (v < 0))]
    sounding = list(itertools.dropwhile(lambda run: run[0] == 0, runs))
    tone = list(itertools.takewhile(lambda run: run[0] != 0, sounding))
    if len(tone) < 3:
        print(f"{path}: no tone of at least a period and a half")
        return 1
    # The last half period may be cut short by the tone's end.
    whole = tone[:-1]
    measured_hertz = rate * len(whole) / 2 / sum(length for _, length in whole)
    measured_ms = 1000 * sum(length for _, length in tone) / rate
    print(f"tone: {measured_hertz:.1f} Hz for {measured_ms:.2f} ms ({rate} samples a second)")
    good = abs(measured_hertz - hertz) <= hertz / 100 and abs(measured_ms - milliseconds) <= 0.5
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
