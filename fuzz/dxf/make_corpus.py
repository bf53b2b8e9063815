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


for version, name, r2000 in [("R12", "r12_entities.dxf", False),
                             ("R2000", "r2000_entities.dxf", True),
                             ("R2018", "r2018_entities.dxf", True)]:
    doc = ezdxf.new(version)
    if version == "R2000":
        doc.encoding = "gbk"
        doc.header["$DWGCODEPAGE"] = "ANSI_936"
    content(doc, r2000)
    doc.saveas(os.path.join(folder, name))
