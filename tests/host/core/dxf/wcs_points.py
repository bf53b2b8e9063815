#!/usr/bin/python3
"""Prints the world coordinates ezdxf computes for a drawing's planar and polyline entities.

  wcs_points.py FILE

One line per point: HANDLE KIND X Y Z, for every vertex of a LWPOLYLINE and of a 2D or 3D
POLYLINE (the vertices on its curve), and the centre of every CIRCLE and ARC, in model space.
An independent oracle for the reader's object-to-world conversion (ezdxf's OCS)."""
import sys

from ezdxf import recover


def main():
    doc, _ = recover.readfile(sys.argv[1])
    for e in doc.modelspace():
        kind = e.dxftype()
        handle = e.dxf.handle
        points = []
        if kind == "LWPOLYLINE":
            points = list(e.vertices_in_wcs())
        elif kind == "POLYLINE" and (e.is_2d_polyline or e.is_3d_polyline):
            ocs = e.ocs()
            for v in e.vertices:
                if v.dxf.flags & 16:  # spline frame control point: not on the curve
                    continue
                location = v.dxf.location
                if e.is_2d_polyline:
                    location = ocs.to_wcs((location[0], location[1], e.dxf.elevation[2]))
                points.append(location)
        elif kind in ("CIRCLE", "ARC"):
            points = [e.ocs().to_wcs(e.dxf.center)]
        for p in points:
            print(f"{handle} {kind} {p[0]!r} {p[1]!r} {p[2]!r}")


if __name__ == "__main__":
    main()
