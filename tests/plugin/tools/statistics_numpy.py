#!/usr/bin/python3
"""The figures of a section computed with numpy from its points, independently of the plug-in.

  statistics_numpy.py POINTS.csv TICK

POINTS.csv is the companion's CSV (UTF-8 with a byte-order mark). The drawn points are the
rows that are neither hidden, turning points nor deleted; the ground line is the polyline
through them. The frame's bottom is the drawing tab's automatic one for the tick interval TICK
(the range set by hand is off): floor(min - fmod(min, TICK)). Prints one "name value" line per
figure.
"""
import csv
import math
import sys

import numpy as np


def main():
    path, tick = sys.argv[1], float(sys.argv[2])
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.DictReader(f))
    drawn = [r for r in rows if r["类型"] not in ("已筛除", "拐点") and r["删除"] != "1"]
    d = np.array([float(r["距离"]) for r in drawn])
    h = np.array([float(r["高程"]) for r in drawn])
    # The range is seeded with the first record, whatever its kind (the drawing tab's rule).
    first = float(rows[0]["高程"])
    low = min(first, h.min())
    bottom = math.floor(low - math.fmod(low, tick))
    dd = np.diff(d)
    dh = np.diff(h)
    grades = 100 * dh[dd != 0] / dd[dd != 0]
    steepest = grades[np.argmax(np.abs(grades))]
    figures = {
        "points": len(drawn),
        "length": d[-1] - d[0],
        "highest": h.max(),
        "highestAt": d[np.argmax(h)],
        "lowest": h.min(),
        "lowestAt": d[np.argmin(h)],
        "relief": h.max() - h.min(),
        "meanGrade": 100 * np.abs(dh).sum() / np.abs(dd).sum(),
        "steepestGrade": steepest,
        "bottom": bottom,
        "area": np.trapz(h - bottom, d),
    }
    for name, value in figures.items():
        print(name, repr(float(value)))


if __name__ == "__main__":
    main()
