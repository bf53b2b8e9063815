#!/usr/bin/python3
"""Writes the seed corpus of the DXF fuzzer: small drawings of each version family, made by
ezdxf, holding every kind the reader types and a few it keeps as read.

  make_corpus.py [FOLDER]   (default: corpus/ beside this script)
Run with Debian's /usr/bin/python3 (python3-ezdxf); the output is committed."""
import os
import sys

import ezdxf

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
os.makedirs(folder, exist_ok=True)


def content(doc, with_r2000_kinds):
    doc.layers.add("DGX", color=3)
    doc.layers.add("\u6ce8\u8bb0", color=1)  # a Chinese layer name
    block = doc.blocks.new("MARK")
    block.add_circle((0, 0), 1)
    block.add_attdef("NAME", (0, 1), dxfattribs={"height": 0.5})
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (10, 5, 1), dxfattribs={"layer": "DGX"})
    msp.add_circle((5, 5), 2, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((1, 2), 3, 10, 250)
    msp.add_point((3, 4, 5))
    msp.add_text("\u9ad8\u7a0b 95.5", dxfattribs={"height": 2, "halign": 1, "valign": 2,
                                                   "align_point": (7, 7)})
    msp.add_polyline2d([(0, 0, 0, 0, 0.5), (5, 0), (5, 5)], format="xyseb",
                       dxfattribs={"elevation": (0, 0, 110)})
    msp.add_polyline3d([(0, 0, 100), (1, 2, 101), (3, 3, 102.5)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    ref = msp.add_blockref("MARK", (20, 20), dxfattribs={"xscale": 2, "rotation": 30})
    ref.add_attrib("NAME", "P1", (20, 21))
    if with_r2000_kinds:
        msp.add_lwpolyline([(0, 0, 0, 0, 0.3), (4, 0), (4, 4)], format="xyseb",
                           dxfattribs={"elevation": -50, "extrusion": (0.1, -0.2, 0.97)})
        msp.add_spline(fit_points=[(0, 0), (2, 3), (5, 1), (8, 4)])
        msp.add_ellipse((0, 0), major_axis=(4, 1), ratio=0.5, start_param=0.5, end_param=4)
        msp.add_mtext("\u5256\u9762\u56fe\\P" + "long line " * 40, dxfattribs={"char_height": 1})
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)


def kept_kinds(path):
    """The kinds the reader keeps as read but draws: solids, a trace, a face with a hidden
    edge, hatches of polyline and edge paths (arcs either way, an ellipse, a spline) in their
    three styles, solid, patterned and named only, and a rendered dimension."""
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_solid([(0, 0), (4, 0), (0, 3), (5, 4)], dxfattribs={"color": 1})
    msp.add_trace([(0, 5), (6, 5), (1, 7)], dxfattribs={"extrusion": (0, 0, -1)})
    face = msp.add_3dface([(0, 0, 0), (3, 0, 1), (3, 3, 2), (0, 3, 1)])
    face.dxf.invisible = 5
    for style, pattern in [(0, "SOLID"), (1, "ANSI31"), (2, "NET")]:
        hatch = msp.add_hatch(color=3)
        if pattern == "SOLID":
            hatch.set_solid_fill(color=3)
        else:
            hatch.set_pattern_fill(pattern, color=3, scale=0.5, angle=15)
        hatch.dxf.hatch_style = style
        hatch.paths.add_polyline_path([(10, 0, 0.5), (20, 0), (20, 10), (10, 10)], is_closed=True)
        hatch.paths.add_polyline_path([(12, 2), (18, 2), (18, 8), (12, 8)], is_closed=True)
        edges = hatch.paths.add_edge_path()
        edges.add_line((14, 4), (16, 4))
        edges.add_arc((16, 5), 1, 270, 90)
        edges.add_arc((15, 6), 1, 0, 180, ccw=False)
        edges.add_ellipse((14, 5), major_axis=(0, 1), ratio=0.5, start_angle=90, end_angle=270)
    named = msp.add_hatch(color=4)
    named.set_pattern_fill("BRICK", color=4)
    named.pattern.lines.clear()
    spline = named.paths.add_edge_path()
    spline.add_spline(control_points=[(30, 0), (35, 5), (40, 0), (30, 0)],
                      knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
    msp.add_linear_dim(base=(0, -5), p1=(0, 0), p2=(20, 0), dimstyle="EZDXF").render()
    doc.saveas(path)


for version, name, r2000 in [("R12", "r12_entities.dxf", False),
                             ("R2000", "r2000_entities.dxf", True),
                             ("R2018", "r2018_entities.dxf", True)]:
    doc = ezdxf.new(version)
    if version == "R2000":
        doc.encoding = "gbk"
        doc.header["$DWGCODEPAGE"] = "ANSI_936"
    content(doc, r2000)
    doc.saveas(os.path.join(folder, name))

kept_kinds(os.path.join(folder, "kept_kinds.dxf"))
