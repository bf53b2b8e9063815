#!/usr/bin/python3
"""Writes samples/volcano.dxf: 1 m contours of Maunga Whau (Mt Eden), a section line, a frame.

The heights are R's `volcano` dataset (R's `datasets` package, GPL-2): "topographic information
on a 10 m by 10 m grid", "digitized from a topographic map by Ross Ihaka; these data should not
be regarded as accurate". Node (i, j) of the 87 x 61 matrix (row i east, column j north) lies at
x = 1756784 + 10 i, y = 5917053 + 10 j, a plausible placement in NZTM2000, not a survey.

The contours are traced here by marching squares over the nodes, oriented with higher ground on
their left, and written as LWPOLYLINEs on layer DGX with their level as elevation (group 38),
closed ones flagged closed; vertices are rounded to 1 mm. Output is DXF R2010 and the same bytes
on every run with the same ezdxf and numpy.

Usage: /usr/bin/python3 samples/make_volcano.py [HEIGHTS.csv] [-o OUT.dxf]
"""

import argparse
import math
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_CSV = ROOT / ".." / "shared" / "data" / "terrain" / "dem" / "volcano_R.csv"
DEFAULT_OUT = ROOT / "samples" / "volcano.dxf"

ORIGIN_X, ORIGIN_Y, SPACING = 1756784.0, 5917053.0, 10.0
INTERVAL = 1.0
FRAME_MARGIN = 10.0
# Four vertices, the first segment running south-west to north-east over the summit node
# (19, 30) at (1756974, 5917353), then turning south-east down the far flank.
SECTION_LINE = [(1756834.0, 5917243.0), (1757114.0, 5917463.0),
                (1757344.0, 5917413.0), (1757544.0, 5917183.0)]

CONTOUR_LAYER = "DGX"
SECTION_LAYER = "剖面线"
FRAME_LAYER = "FRAME"


def reexec_with_fixed_hash_seed():
    # ezdxf orders some objects by hash; a fixed seed makes the output the same bytes each run.
    if os.environ.get("PYTHONHASHSEED") != "0":
        env = dict(os.environ, PYTHONHASHSEED="0")
        os.execve(sys.executable, [sys.executable, *sys.argv], env)


def read_heights(path):
    import numpy as np

    # write.csv layout: a header row "V1".."V61", then one matrix row per line.
    heights = np.loadtxt(path, delimiter=",", skiprows=1)
    if heights.ndim != 2 or heights.shape[0] < 2 or heights.shape[1] < 2:
        raise ValueError(f"{path}: not a height matrix")
    return heights


class ContourTracer:
    """Marching squares over a node grid, at one level at a time.

    A node is inside when its height is >= the level. A crossing lies on a grid edge with one end
    inside and one outside, found by linear interpolation from the edge's lower-index end, so
    the two cells sharing the edge compute the same point. Where a node lies exactly at the level
    the crossing is that node, and a contour passing through it gets a repeated vertex, which
    `trace` removes. A saddle cell (two diagonal corners inside) is decided by its mean height:
    inside when the mean is >= the level, so that the inside corners connect through it.
    """

    def __init__(self, heights):
        self.z = heights
        self.ni, self.nj = heights.shape

    def trace(self, level):
        """Polylines at `level`: a list of (vertices, closed), vertices as grid coordinates."""
        successor = {}
        for i in range(self.ni - 1):
            for j in range(self.nj - 1):
                for start, end in self._cell_segments(i, j, level):
                    successor[start] = end
        chains = []
        entries = sorted(set(successor) - set(successor.values()))
        for start in entries:
            chains.append((self._walk(successor, start), False))
        for start in sorted(successor):
            if start in successor:
                ring = self._walk(successor, start)
                chains.append((ring[:-1], True))
        return [(self._points(edges, level), closed) for edges, closed in chains]

    def _cell_segments(self, i, j, level):
        # Corners counter-clockwise (x east, y north) and the edges between them, each edge named
        # by its lower-index node and direction so that neighbouring cells share the name.
        corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
        edges = [("h", i, j), ("v", i + 1, j), ("h", i, j + 1), ("v", i, j)]
        inside = [self.z[c] >= level for c in corners]
        leaving = [k for k in range(4) if inside[k] and not inside[(k + 1) % 4]]
        entering = [k for k in range(4) if not inside[k] and inside[(k + 1) % 4]]
        if not leaving:
            return []
        if len(leaving) == 1:
            pairs = [(leaving[0], entering[0])]
        else:
            centre_inside = sum(self.z[c] for c in corners) / 4.0 >= level
            # Walking the border counter-clockwise, a leaving edge pairs with the next entering
            # edge when the centre is inside (the outside corners are cut off), with the one
            # before it otherwise (the inside corners are cut off).
            step = 1 if centre_inside else -1
            pairs = [(k, (k + step) % 4) for k in leaving]
        # Higher ground on the left: a segment runs from where the border leaves the inside
        # region to where it enters it again.
        return [(edges[a], edges[b]) for a, b in pairs]

    @staticmethod
    def _walk(successor, start):
        edges = [start]
        edge = successor.pop(start)
        while True:
            edges.append(edge)
            if edge not in successor:
                return edges
            edge = successor.pop(edge)

    def _points(self, edges, level):
        points = []
        for kind, i, j in edges:
            a = (i, j)
            b = (i + 1, j) if kind == "h" else (i, j + 1)
            t = (level - self.z[a]) / (self.z[b] - self.z[a])
            point = (i + t, j) if kind == "h" else (i, j + t)
            if not points or point != points[-1]:
                points.append(point)
        return points


def to_map(point):
    i, j = point
    return (round(float(ORIGIN_X + SPACING * i), 3), round(float(ORIGIN_Y + SPACING * j), 3))


def distinct_vertices(points, closed):
    """Map vertices without consecutive repeats (and for a ring without first == last)."""
    vertices = []
    for point in map(to_map, points):
        if not vertices or point != vertices[-1]:
            vertices.append(point)
    if closed and len(vertices) > 1 and vertices[0] == vertices[-1]:
        vertices.pop()
    return vertices


def contour_levels(heights):
    low = math.ceil(heights.min() / INTERVAL)
    high = math.floor(heights.max() / INTERVAL)
    return [k * INTERVAL for k in range(low, high + 1)]


def build_drawing(heights):
    import ezdxf

    ezdxf.options.write_fixed_meta_data_for_testing = True  # fixed dates and GUIDs
    doc = ezdxf.new("R2010")
    doc.layers.add(CONTOUR_LAYER, color=32)
    doc.layers.add(SECTION_LAYER, color=1)
    doc.layers.add(FRAME_LAYER, color=8)
    msp = doc.modelspace()

    tracer = ContourTracer(heights)
    polylines = vertices = 0
    for level in contour_levels(heights):
        for points, closed in tracer.trace(level):
            shape = distinct_vertices(points, closed)
            # A contour that degenerates to a point (a node exactly at the level, as the summit
            # at the top level) or a closed one to a line is not a contour.
            if len(shape) < (3 if closed else 2):
                continue
            msp.add_lwpolyline(shape, format="xy", close=closed,
                               dxfattribs={"layer": CONTOUR_LAYER, "elevation": level})
            polylines += 1
            vertices += len(shape)

    msp.add_lwpolyline(SECTION_LINE, format="xy", dxfattribs={"layer": SECTION_LAYER})

    ni, nj = heights.shape
    x0, y0 = ORIGIN_X - FRAME_MARGIN, ORIGIN_Y - FRAME_MARGIN
    x1 = ORIGIN_X + SPACING * (ni - 1) + FRAME_MARGIN
    y1 = ORIGIN_Y + SPACING * (nj - 1) + FRAME_MARGIN
    msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], format="xy", close=True,
                       dxfattribs={"layer": FRAME_LAYER})

    doc.set_modelspace_vport(height=(y1 - y0) * 1.1, center=((x0 + x1) / 2, (y0 + y1) / 2))
    return doc, polylines, vertices


def audit_errors(path):
    import ezdxf

    auditor = ezdxf.readfile(path).audit()
    for error in auditor.errors:
        print(f"audit: {error.message}", file=sys.stderr)
    return len(auditor.errors)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("heights", nargs="?", default=str(DEFAULT_CSV),
                        help="the volcano height matrix as CSV (default: %(default)s)")
    parser.add_argument("-o", "--out", default=str(DEFAULT_OUT),
                        help="the DXF file to write (default: %(default)s)")
    args = parser.parse_args()
    reexec_with_fixed_hash_seed()

    heights = read_heights(args.heights)
    doc, polylines, vertices = build_drawing(heights)
    doc.saveas(args.out)
    errors = audit_errors(args.out)
    print(f"{args.out}: {polylines} contours, {vertices} vertices, audit errors: {errors}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
