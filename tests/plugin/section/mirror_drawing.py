#!/usr/bin/python3
"""Writes a mirrored copy of a contour drawing, as the CAD program's MIRROR about the y axis
leaves it: every lightweight polyline keeps its vertices in its own plane and gets the normal
(0, 0, -1) and the negated elevation, so that its world points are (-x, y, z) of the original's.

  mirror_drawing.py IN.dxf OUT.dxf

Made with ezdxf, independently of the host's own transforms. Exits 1 when the drawing holds an
entity other than lightweight polylines, which this copy does not mirror."""
import sys

import ezdxf


def main(source, target):
    doc = ezdxf.readfile(source)
    for entity in doc.modelspace():
        if entity.dxftype() != "LWPOLYLINE":
            print(f"{source}: {entity.dxftype()} is not mirrored")
            return 1
        extrusion = entity.dxf.extrusion
        if tuple(extrusion) != (0, 0, 1):
            print(f"{source}: a polyline with the normal {tuple(extrusion)}")
            return 1
        entity.dxf.extrusion = (0, 0, -1)
        entity.dxf.elevation = -entity.dxf.elevation
    doc.saveas(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
