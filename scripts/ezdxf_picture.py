#!/usr/bin/python3
"""A drawing's model space as ezdxf's drawing add-on renders it (matplotlib), as a PNG picture.

  /usr/bin/python3 scripts/ezdxf_picture.py DRAWING.dxf OUT.png [WIDTH HEIGHT]

The picture is WIDTH x HEIGHT pixels (default 1200 x 800), the drawing's extents fitted with a
thin border, on ezdxf's own dark model space background; it stands beside cadhost's PNGOUT of
the same drawing in docs/screenshots/.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from ezdxf import recover  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__, file=sys.stderr)
        return 2
    drawing, out = argv[1], argv[2]
    width, height = (int(argv[3]), int(argv[4])) if len(argv) == 5 else (1200, 800)
    doc, _auditor = recover.readfile(drawing)
    dpi = 100
    figure = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    axes = figure.add_axes([0, 0, 1, 1])
    context = RenderContext(doc)
    backend = MatplotlibBackend(axes, adjust_figure=False)
    Frontend(context, backend).draw_layout(doc.modelspace(), finalize=True)
    # What was drawn, within a border of 2 % on each side, as cadhost's PNGOUT E frames it.
    (x0, x1), (y0, y1) = axes.get_xlim(), axes.get_ylim()
    border = 0.02
    axes.set_xlim(x0 - (x1 - x0) * border, x1 + (x1 - x0) * border)
    axes.set_ylim(y0 - (y1 - y0) * border, y1 + (y1 - y0) * border)
    axes.set_aspect("equal", adjustable="datalim")
    figure.savefig(out, dpi=dpi, facecolor=figure.get_facecolor())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
