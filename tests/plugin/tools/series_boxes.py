#!/usr/bin/python3
"""The boxes of a series' profiles as ezdxf measures them, independently of the plug-in.

  series_boxes.py DRAWING.dxf

The entities of model space in file order: each line on layer 横断面线 starts a profile, whose
entities are those on layer DURA up to the next such line. Prints the number of profiles, the
number of pairs whose boxes overlap, and whether every profile lies below the rest of the
drawing (the map and the cross-section lines). Exits with 1 when ezdxf's audit finds errors.
"""
import sys

import ezdxf
from ezdxf import bbox


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    if auditor.has_errors:
        print("audit errors:", len(auditor.errors))
        sys.exit(1)
    groups = []
    others = []
    for entity in doc.modelspace():
        layer = entity.dxf.layer
        if layer == "横断面线":
            groups.append([])
            others.append(entity)
        elif layer == "DURA" and groups:
            groups[-1].append(entity)
        else:
            others.append(entity)
    boxes = [bbox.extents(group) for group in groups if group]
    overlaps = 0
    for i, a in enumerate(boxes):
        for b in boxes[:i]:
            if a.has_intersection(b):
                overlaps += 1
    rest = bbox.extents(others)
    below = all(box.extmax.y < rest.extmin.y for box in boxes)
    print("profiles", len(boxes))
    print("overlaps", overlaps)
    print("below", "yes" if below else "no")


if __name__ == "__main__":
    main()
