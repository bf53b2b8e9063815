#!/usr/bin/python3
"""Writes the odd inputs of the writer's link tests, made by ezdxf and then taken apart as other
programs' files come:

  block_record_in_blocks.dxf  R2018 with a second paper space layout (Layout2, a circle on it),
                              whose BLOCK_RECORD stands in the BLOCKS section instead of its
                              table; its LAYOUT names it by its handle.
  dangling_links.dxf          R2018 whose root dictionary has an entry for an object that is
                              not there, an XRECORD with a reactor and a pointer (340) to objects
                              that are not there, and a layout (Layout2) whose BLOCK_RECORD and
                              block are gone.
  spline_without_knots.dxf    R2000 with a SPLINE of degree 3 through 5 control points that
                              declares 9 knots (72) and gives none.

Run with Debian's /usr/bin/python3 (python3-ezdxf); the output is committed beside this script.
"""
import os
import sys

import ezdxf

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))


def records(text):
    """The file as a list of records, each a list of (code, value) pairs."""
    lines = text.split("\n")
    pairs = [(lines[i], lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    result = []
    for code, value in pairs:
        if code.strip() == "0" or not result:
            result.append([])
        result[-1].append((code, value))
    return result


def text_of(recs):
    return "".join(f"{code}\n{value}\n" for record in recs for code, value in record)


def is_record(record, kind, name):
    return record[0][1] == kind and any(c.strip() == "2" and v == name for c, v in record)


def two_layouts(path):
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (10, 10))
    doc.layouts.new("Layout2").add_circle((5, 5), 1)
    doc.saveas(path)
    with open(path) as f:
        return records(f.read())


def block_record_in_blocks():
    path = os.path.join(folder, "block_record_in_blocks.dxf")
    recs = two_layouts(path)
    moved = next(r for r in recs if is_record(r, "BLOCK_RECORD", "*Paper_Space0"))
    recs.remove(moved)
    # Into the BLOCKS section, before its ENDSEC.
    start = next(i for i, r in enumerate(recs) if r[0][1] == "SECTION" and r[1][1] == "BLOCKS")
    end = next(i for i in range(start, len(recs)) if recs[i][0][1] == "ENDSEC")
    recs.insert(end, moved)
    with open(path, "w") as f:
        f.write(text_of(recs))


def dangling_links():
    path = os.path.join(folder, "dangling_links.dxf")
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (10, 10))
    doc.layouts.new("Layout2").add_circle((5, 5), 1)
    xrecord = doc.rootdict.add_xrecord("KZP_NOTE")
    xrecord.reset([(1, "kept")])
    doc.saveas(path)
    with open(path) as f:
        recs = records(f.read())
    out = []
    skipping = False
    for r in recs:
        # Layout2's block record and its block are gone; its LAYOUT stays.
        if is_record(r, "BLOCK_RECORD", "*Paper_Space0"):
            continue
        if is_record(r, "BLOCK", "*Paper_Space0"):
            skipping = True
        if skipping:
            if r[0][1] == "ENDBLK":
                skipping = False
            continue
        if r[0][1] == "DICTIONARY" and any(c.strip() == "330" and v == "0" for c, v in r):
            # The root: one entry more, for an object that is not there.
            r = r + [("  3", "KZP_GONE"), ("350", "FFFF0")]
        if r[0][1] == "XRECORD":
            at = next(i for i, (c, _) in enumerate(r) if c.strip() == "330")
            r = r[:at] + [("102", "{ACAD_REACTORS"), ("330", "FFFF1"), ("102", "}")] + r[at:]
            r = r + [("340", "FFFF2")]
        out.append(r)
    with open(path, "w") as f:
        f.write(text_of(out))


def spline_without_knots():
    path = os.path.join(folder, "spline_without_knots.dxf")
    doc = ezdxf.new("R2000")
    doc.modelspace().add_open_spline([(0, 0), (2, 3), (5, 1), (8, 4), (10, 0)], degree=3)
    doc.saveas(path)
    with open(path) as f:
        recs = records(f.read())
    for r in recs:
        if r[0][1] == "SPLINE":
            r[:] = [(c, v) for c, v in r if c.strip() != "40"]
    with open(path, "w") as f:
        f.write(text_of(recs))


block_record_in_blocks()
dangling_links()
spline_without_knots()
