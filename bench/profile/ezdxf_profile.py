#!/usr/bin/python3
"""The peer of bench_profile: ezdxf creates the same entities in a new drawing's model space.

  ezdxf_profile.py ENTITIES.csv [RUNS]

ENTITIES.csv is what bench_profile --dump writes. The layer and the text style are made as the
profile makes them; each run adds every entity (lightweight polylines with their width, texts
with their alignment, splines through their fit points) to a fresh drawing and is timed alone.
"""
import sys
import time

import ezdxf
from ezdxf.enums import TextEntityAlignment

ALIGN = {
    (0, 0): TextEntityAlignment.LEFT, (1, 0): TextEntityAlignment.CENTER,
    (2, 0): TextEntityAlignment.RIGHT, (0, 1): TextEntityAlignment.BOTTOM_LEFT,
    (1, 1): TextEntityAlignment.BOTTOM_CENTER, (2, 1): TextEntityAlignment.BOTTOM_RIGHT,
    (0, 2): TextEntityAlignment.MIDDLE_LEFT, (1, 2): TextEntityAlignment.MIDDLE_CENTER,
    (2, 2): TextEntityAlignment.MIDDLE_RIGHT, (4, 0): TextEntityAlignment.MIDDLE,
    (4, 1): TextEntityAlignment.BOTTOM_CENTER,
}


def read(path):
    entities = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            entities.append(fields)
    return entities


def pairs(values):
    numbers = [float(v) for v in values]
    return list(zip(numbers[0::2], numbers[1::2]))


def make(entities):
    doc = ezdxf.new("R2010")
    doc.layers.add("DURA", color=7)
    doc.styles.add("PMKDZT", font="simsun.ttf").dxf.width = 0.8
    msp = doc.modelspace()
    attributes = {"layer": "DURA", "style": "PMKDZT"}
    for fields in entities:
        kind = fields[0]
        if kind == "P":
            width = float(fields[1])
            points = [(x, y, width, width) for x, y in pairs(fields[2:])]
            msp.add_lwpolyline(points, format="xyse", dxfattribs={"layer": "DURA"})
        elif kind == "S":
            msp.add_spline(pairs(fields[1:]), dxfattribs={"layer": "DURA"})
        elif kind == "T":
            height, h, v = float(fields[1]), int(fields[2]), int(fields[3])
            at = (float(fields[4]), float(fields[5]))
            text = ";".join(fields[6:])
            msp.add_text(text, height=height, dxfattribs=attributes).set_placement(
                at, align=ALIGN.get((h, v), TextEntityAlignment.LEFT))
    return len(msp)


def main(path, runs):
    entities = read(path)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        count = make(entities)
        times.append(time.perf_counter() - start)
    times.sort()
    best = times[0]
    print(f"ezdxf: {count} entities, best of {runs} {best:.4f} s, "
          f"{best * 1e6 / max(count, 1):.2f} us per entity")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5)
