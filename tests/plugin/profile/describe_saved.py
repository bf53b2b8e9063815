#!/usr/bin/python3
"""Prints what ezdxf reads of a saved profile drawing, one line per entity of model space.

  describe_saved.py FILE

Each entity in the short form of the profile tests (`pline/1.5 (x,y) ...`, `spline (x,y) ...`,
`text "10" (x,y) 2.5 right/mid`), then after " | " its other properties: layer, colour, and for
a polyline its closed flag, elevation and each vertex's widths where they are not all the
polyline's one width, for a text its style, width factor, rotation and whether its insertion
point is its alignment point. Then one line for the text style PMKDZT and one for the layer
DURA. Exits 1 when ezdxf cannot read the file."""
import re
import sys

import ezdxf

HORIZONTAL = {0: "left", 1: "center", 2: "right", 4: "mid"}
VERTICAL = {0: "base", 1: "bottom", 2: "mid"}


def unescaped(text):
    """Text with the DXF escapes \\U+XXXX of a file in a code page that lacks the character."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def number(value):
    rounded = round(value * 1e6) / 1e6
    if rounded == 0:
        rounded = 0.0
    return repr(rounded).removesuffix(".0") if rounded == int(rounded) else repr(rounded)


def point(p):
    return f"({number(p[0])},{number(p[1])})"


def describe_polyline(entity):
    vertices = list(entity.get_points("xyseb"))
    widths = {(v[2], v[3]) for v in vertices}
    one = widths.pop() if len(widths) == 1 else None
    text = "pline"
    if one is not None and one[0] == one[1] and one[0] != 0:
        text += "/" + number(one[0])
    text += "".join(" " + point(v) for v in vertices)
    extra = [f"closed {int(entity.closed)}", f"elevation {number(entity.dxf.elevation)}"]
    if one is None or one[0] != one[1]:
        extra.append("widths " + " ".join(f"{number(v[2])}/{number(v[3])}" for v in vertices))
    if any(v[4] != 0 for v in vertices):
        extra.append("bulges")
    return text, extra


def describe_spline(entity):
    text = "spline" + "".join(" " + point(p) for p in entity.fit_points)
    extra = [f"degree {entity.dxf.degree}", f"fit tolerance {number(entity.dxf.fit_tolerance)}",
             "z " + ",".join(sorted({number(p[2]) for p in entity.fit_points}))]
    return text, extra


def describe_text(entity):
    anchor = entity.dxf.align_point if entity.dxf.hasattr("align_point") else entity.dxf.insert
    content = unescaped(entity.dxf.text)
    shown = (f'text "{content}" {point(anchor)} {number(entity.dxf.height)} '
             f"{HORIZONTAL.get(entity.dxf.halign, 'other')}/{VERTICAL.get(entity.dxf.valign, 'other')}")
    same = entity.dxf.insert.isclose(anchor, abs_tol=1e-9)
    extra = [f"style {entity.dxf.style}", f"width factor {number(entity.dxf.width)}",
             f"rotation {number(entity.dxf.rotation)}", f"z {number(anchor[2])}",
             "insertion at the alignment point" if same else "insertion apart"]
    return shown, extra


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        print(f"{path}: cannot be read: {type(error).__name__}: {error}")
        return 1
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "LWPOLYLINE":
            shown, extra = describe_polyline(entity)
        elif kind == "SPLINE":
            shown, extra = describe_spline(entity)
        elif kind == "TEXT":
            shown, extra = describe_text(entity)
        else:
            shown, extra = kind, []
        extra = [f"layer {entity.dxf.layer}", f"colour {entity.dxf.color}"] + extra
        print(f"{shown} | {', '.join(extra)}")
    style = doc.styles.get("PMKDZT")
    if style is not None:
        # The TrueType face in the ACAD extended data: 1000 the family, 1071 the flags (italic
        # 0x1000000, bold 0x2000000, the character set in bits 8 to 15, pitch and family below).
        xdata = dict(style.get_xdata("ACAD")) if style.has_xdata("ACAD") else {}
        flags = xdata.get(1071, 0)
        print(f"style PMKDZT | font {unescaped(xdata.get(1000, ''))}, bold {int(bool(flags & 0x2000000))}, "
              f"italic {int(bool(flags & 0x1000000))}, charset {(flags >> 8) & 0xFF}, "
              f"pitch and family {flags & 0xFF}, width factor {number(style.dxf.width)}, "
              f"height {number(style.dxf.height)}")
    layer = doc.layers.get("DURA")
    if layer is not None:
        print(f"layer DURA | colour {layer.dxf.color}, frozen {int(layer.is_frozen())}, "
              f"off {int(layer.is_off())}, locked {int(layer.is_locked())}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
