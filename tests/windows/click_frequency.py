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
    """The rate and the first channel's samples; None while the file's header is not whole yet
    (the plugin writes it as the sound plays)."""
    data = open(path, "rb").read()
    at = data.find(b"fmt ")
    samples_at = data.find(b"data")
    if at < 0 or samples_at < 0 or len(data) < at + 24:
        return None
    kind, channels, rate, _, block, bits = struct.unpack("<HHIIHH", data[at + 8:at + 24])
    # The plugin may leave the data chunk's size unwritten: the samples run to the end.
    pcm = data[samples_at + 8:]
    code = {(1, 16): "<h", (1, 32): "<i", (3, 32): "<f"}.get((kind, bits))
    if code is None:
        sys.exit(f"{path}: format {kind} with {bits} bits is not read here")
    # The first channel alone.
    return rate, [struct.unpack_from(code, pcm, i)[0]
                  for i in range(0, len(pcm) - block + 1, block)]


def main():
    path, hertz, milliseconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    read = samples(path)
    if read is None:
        print(f"{path}: not yet a whole WAV header")
        return 1
    rate, values = read
    # Runs of samples of one sign: a square wave is half periods of one sign each.
    runs = [(sign, len(list(group)))
            for sign, group in itertools.groupby(values, key=lambda v: (v > 0) - (v < 0))]
    sounding = list(itertools.dropwhile(lambda run: run[0] == 0, runs))
    tone = list(itertools.takewhile(lambda run: run[0] != 0, sounding))
    if len(tone) == len(sounding):
        print(f"{path}: the tone has not ended yet")
        return 1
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
