#!/usr/bin/python3
"""Writes gbk_r2000.dxf: a small R2000 drawing in code page ANSI_936 (GBK), made by ezdxf.

A contour map's structure in miniature: a lightweight polyline at elevation 105 (group 38), a
heavy 2D polyline at elevation 110 (the 30 of its POLYLINE record), a 3D polyline with a z per
vertex, all on a Chinese layer, and Chinese text in a TEXT and an MTEXT on another layer.
Run with Debian's /usr/bin/python3 (python3-ezdxf); the output is committed beside this script.
"""
import os
import sys

import ezdxf

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "gbk_r2000.dxf")
doc = ezdxf.new("R2000")
doc.encoding = "gbk"
doc.header["$DWGCODEPAGE"] = "ANSI_936"
doc.layers.add("等高线", color=3)
doc.layers.add("注记", color=1)
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)], dxfattribs={"layer": "等高线", "elevation": 105.0})
msp.add_polyline2d([(0, 20), (10, 20), (10, 30)], dxfattribs={"layer": "等高线", "elevation": (0, 0, 110.0)})
msp.add_polyline3d([(0, 40, 115.0), (10, 40, 116.5), (10, 50, 117.25)], dxfattribs={"layer": "等高线"})
msp.add_text("高程点", dxfattribs={"layer": "注记", "height": 2.5, "insert": (1, 1)})
msp.add_mtext("剖面图\\P第二行", dxfattribs={"layer": "注记", "char_height": 2.5, "insert": (1, 5)})
doc.saveas(out)
