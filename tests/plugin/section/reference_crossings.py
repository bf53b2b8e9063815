#!/usr/bin/python3
"""Full-precision crossings of the five reference sections over volcano_1m.dxf.

  /usr/bin/python3 reference_crossings.py SHARED_DIR OUT_CSV

The shared terrain reference rounds its stations and positions to 1e-4 m; this computes them
again with the reference's own functions (make_reference.load_contours and .crossings, which
work in world coordinates here, as the reference's main does), for the section vertices of
reference/sections.csv, and writes every value as Python's shortest round-trip text:

  section,seq,segment,station,x,y,level,handle
"""
import csv
import os
import sys


def main():
    shared, out = sys.argv[1], sys.argv[2]
    terrain = os.path.join(shared, "data", "terrain")
    sys.path.insert(0, terrain)
    import make_reference

    contours = make_reference.load_contours(os.path.join(terrain, "volcano_1m.dxf"))
    sections = {}
    with open(os.path.join(terrain, "reference", "sections.csv"), newline="") as f:
        for row in csv.DictReader(f):
            sections.setdefault(row["section"], []).append((float(row["x"]), float(row["y"])))
    with open(out, "w", newline="") as f:
        f.write("section,seq,segment,station,x,y,level,handle\n")
        for name, vertices in sections.items():
            hits = make_reference.crossings(vertices, contours)
            for seq, (station, segment, x, y, level, handle, _ci, _seg) in enumerate(hits):
                f.write(f"{name},{seq},{segment},{station!r},{x!r},{y!r},{level!r},{handle}\n")


if __name__ == "__main__":
    main()
