#!/usr/bin/python3
"""Reads an SVG file as a reader of plots would and prints, in millimetres of its sheet:

    sheet WIDTH HEIGHT
    clip X Y WIDTH HEIGHT            (each clip path's rectangle)
    line PEN X1 Y1 X2 Y2 ...         (each stroked polyline, its pen's width, its points)
    text CONTENT                     (each text element)

Coordinates run from the sheet's top left corner, y downwards; the transforms of the elements
and their groups are applied. Exits with 1 when the file is not an SVG with a size in millimetres
and a view box.
"""
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def matrix(text):
    """The affine map of a transform attribute (only matrix(a,b,c,d,e,f) is written)."""
    found = re.fullmatch(r"\s*matrix\(([^)]*)\)\s*", text or "")
    if not found:
        return (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    values = [float(v) for v in re.split(r"[ ,]+", found.group(1).strip())]
    return tuple(values) if len(values) == 6 else (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)


def compose(outer, inner):
    """The map that applies inner, then outer."""
    a, b, c, d, e, f = outer
    p, q, r, s, t, u = inner
    return (a * p + c * q, b * p + d * q, a * r + c * s, b * r + d * s,
            a * t + c * u + e, b * t + d * u + f)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return a * x + c * y + e, b * x + d * y + f


def millimetres(text):
    found = re.fullmatch(r"\s*([0-9.]+)mm\s*", text or "")
    return float(found.group(1)) if found else None


def walk(element, style, scale, out):
    style = dict(style)
    for key in ("stroke", "stroke-width"):
        if element.get(key) is not None:
            style[key] = element.get(key)
    style["transform"] = compose(style["transform"], matrix(element.get("transform")))
    tag = element.tag.replace(SVG, "")
    if tag == "polyline" and style.get("stroke", "none") != "none":
        points = []
        for pair in element.get("points", "").split():
            x, y = (float(v) for v in pair.split(","))
            px, py = apply(style["transform"], x, y)
            points += [px * scale, py * scale]
        pen = float(style.get("stroke-width", "1")) * scale
        out.append("line %.4f " % pen + " ".join("%.4f" % v for v in points))
    elif tag == "text":
        out.append("text " + "".join(element.itertext()).strip())
    elif tag == "clipPath":
        for rect in element.iter(SVG + "rect"):
            x, y, w, h = (float(rect.get(k)) * scale for k in ("x", "y", "width", "height"))
            out.append("clip %.4f %.4f %.4f %.4f" % (x, y, w, h))
        return
    for child in element:
        walk(child, style, scale, out)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    width = millimetres(root.get("width"))
    height = millimetres(root.get("height"))
    box = (root.get("viewBox") or "").split()
    if root.tag != SVG + "svg" or width is None or height is None or len(box) != 4:
        print("not a plot: no size in millimetres or no view box", file=sys.stderr)
        return 1
    scale = width / float(box[2])
    out = ["sheet %.4f %.4f" % (width, height)]
    walk(root, {"transform": (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)}, scale, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
