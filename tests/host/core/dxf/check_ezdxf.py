#!/usr/bin/python3
"""Reads each DXF file given with ezdxf's recover loader and audits it.

  check_ezdxf.py [--original ORIGINAL] [--layouts] FILE...

Prints, per file, the errors the loader's recovery or the audit found and the version ezdxf
read; exits 1 when any file had one, 0 when all are clean. Fixes the auditor made count as
errors too: a file we write must need none. The file must also read with ezdxf's plain loader
(ezdxf.readfile), which stops at a broken structure or a missing link that recovery mends,
unless ORIGINAL, the file it was made from, does not read that way either. --layouts prints
each layout's name and how many entities ezdxf finds in it, in ezdxf's order."""
import sys

import ezdxf
from ezdxf import recover


def reads_plainly(path):
    try:
        ezdxf.readfile(path)
        return None
    except Exception as error:
        return f"{type(error).__name__}: {error}"


def check(path, plain_needed):
    problems = []
    try:
        doc, auditor = recover.readfile(path)
    except Exception as error:  # a file that cannot be read at all
        return [f"cannot read: {type(error).__name__}: {error}"], None, None
    for entry in auditor.errors:
        problems.append(f"recover error {entry.code}: {entry.message}")
    for entry in auditor.fixes:
        problems.append(f"recover fix {entry.code}: {entry.message}")
    audit = doc.audit()
    for entry in audit.errors:
        problems.append(f"audit error {entry.code}: {entry.message}")
    for entry in audit.fixes:
        problems.append(f"audit fix {entry.code}: {entry.message}")
    if plain_needed:
        failure = reads_plainly(path)
        if failure:
            problems.append(f"the plain loader cannot read it: {failure}")
    return problems, doc.dxfversion, doc


def main(argv):
    original = None
    layouts = False
    files = []
    i = 0
    while i < len(argv):
        if argv[i] == "--original":
            original = argv[i + 1]
            i += 2
            continue
        if argv[i] == "--layouts":
            layouts = True
        else:
            files.append(argv[i])
        i += 1
    plain_needed = original is None or reads_plainly(original) is None
    failed = False
    for path in files:
        problems, version, doc = check(path, plain_needed)
        print(f"{path}: {version}, {len(problems)} problem(s)")
        for p in problems:
            print(f"  {p}")
        if layouts and doc is not None:
            for layout in doc.layouts:
                print(f"layout {layout.name}: {len(layout)} entities")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
