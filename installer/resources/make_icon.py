#!/usr/bin/python3
"""Draws the program's icon (resource 128) as PNG files of 16, 32 and 48 pixels: a terrain
cross-section, the ground line over its filled profile, above the base line of a profile frame.

    installer/resources/make_icon.py    (writes vandel-16.png, vandel-32.png, vandel-48.png here)
"""
import math
import os
import struct
import zlib

SUPERSAMPLE = 8


def ground(x):
    """The ground line's height (0 bottom, 1 top) at x in [0, 1]."""
    return (0.42 + 0.22 * math.sin(2.6 * x + 0.4) + 0.12 * math.sin(7.0 * x + 1.1)
            + 0.05 * math.sin(15.0 * x))


def colour_at(u, v):
    """The colour (r, g, b, a) at (u, v) in [0, 1]^2, v growing downwards."""
    margin = 0.06
    if not (margin <= u <= 1 - margin and margin <= v <= 1 - margin):
        return (0, 0, 0, 0)
    # the rounded tile
    corner = 0.18
    cx = min(max(u, margin + corner), 1 - margin - corner)
    cy = min(max(v, margin + corner), 1 - margin - corner)
    if (u - cx) ** 2 + (v - cy) ** 2 > corner ** 2:
        return (0, 0, 0, 0)
    x = (u - margin) / (1 - 2 * margin)
    height = 1 - (v - margin) / (1 - 2 * margin)
    base = 0.16
    line = ground(x) * 0.72 + base + 0.04
    if abs(height - base) < 0.035:
        return (60, 60, 70, 255)  # the frame's base line
    if abs(height - line) < 0.045:
        return (200, 40, 30, 255)  # the ground line
    if base < height < line:
        shade = int(40 * (line - height))
        return (120 - shade, 160 - shade, 70 - shade // 2, 255)  # the profile
    sky = int(40 * height)
    return (215 - sky, 235 - sky // 2, 255, 255)


def pixels(size):
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter type: none
        for x in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    r, g, b, a = colour_at((x + (sx + 0.5) / SUPERSAMPLE) / size,
                                           (y + (sy + 0.5) / SUPERSAMPLE) / size)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3]
            if alpha == 0:
                row += bytes(4)
            else:
                row += bytes([total[0] // alpha, total[1] // alpha, total[2] // alpha,
                              alpha // (SUPERSAMPLE * SUPERSAMPLE)])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(size):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(pixels(size), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (16, 32, 48):
        with open(os.path.join(here, f"vandel-{size}.png"), "wb") as out:
            out.write(png(size))
