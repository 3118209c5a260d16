#!/usr/bin/env python3
"""Whether a window on an Xvfb screen shows exactly a PNG's pixels.

Usage: window_matches_png.py SCREEN.xwd X Y PICTURE.png [PULSING_COLOUR]
SCREEN.xwd is the screen file Xvfb keeps with -fbdir (24-bit depth, 32 bits a pixel); the
picture's top-left pixel is compared at (X, Y). PULSING_COLOUR (R,G,B) is the colour in the
picture of a part that pulses (the menu's box): those pixels may show any one colour, the same
for all. Exit 0 when every pixel is equal, else 1 with a count of the differing ones (and what
the window showed written to $GRELVIN_SHOWN_PNG, when that is set).
"""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, chunks, header, palette = 8, [], None, None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            chunks.append(body)
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace != 0:
        sys.exit(f"{path}: only 8-bit, non-interlaced PNGs")
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                best = min((abs(guess - left), 0), (abs(guess - up), 1),
                           (abs(guess - corner), 2))[1]
                line[i] = (line[i] + (left, up, corner)[best]) & 255
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        if colour == 3:
            pixels.append([palette[v] for v in line])
        elif colour == 2:
            pixels.append([tuple(line[i:i + 3]) for i in range(0, stride, 3)])
        else:
            sys.exit(f"{path}: only paletted or RGB PNGs")
    return width, height, pixels


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, colours = fields[11], fields[12], fields[19]
    byte_order = fields[7]
    if bits_per_pixel != 32:
        sys.exit(f"{path}: only 32 bits a pixel")
    start = header_size + colours * 12
    return width, height, bytes_per_line, byte_order, data[start:]


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    screen, left, top, picture = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    width, height, pixels = read_png(picture)
    screen_width, screen_height, stride, byte_order, data = read_xwd(screen)
    if left < 0 or top < 0 or left + width > screen_width or top + height > screen_height:
        sys.exit(f"the picture at {left},{top} does not fit the {screen_width}x{screen_height} screen")
    pulsing = tuple(int(v) for v in sys.argv[5].split(",")) if len(sys.argv) > 5 else None
    pulse_shades = set()
    differing = 0
    shown_rows = []
    for y in range(height):
        shown_rows.append([])
        for x in range(width):
            at = (top + y) * stride + (left + x) * 4
            b0, b1, b2, b3 = data[at:at + 4]
            shown = (b2, b1, b0) if byte_order == 0 else (b1, b2, b3)
            shown_rows[-1].append(shown)
            if pixels[y][x] == pulsing:
                pulse_shades.add(shown)
            elif shown != pixels[y][x]:
                differing += 1
    if len(pulse_shades) > 1:
        print(f"the pulsing part shows {len(pulse_shades)} colours at once")
        return 1
    if differing:
        print(f"{differing} of {width * height} pixels differ from {picture}")
        if os.environ.get("GRELVIN_SHOWN_PNG"):
            write_png(os.environ["GRELVIN_SHOWN_PNG"], width, height, shown_rows)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
