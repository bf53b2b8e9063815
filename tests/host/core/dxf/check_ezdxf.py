#!/usr/bin/python3
"""Reads each DXF file given with ezdxf's recover loader and audits it.

  check_ezdxf.py FILE...

Prints, per file, the errors the loader's recovery or the audit found and the version ezdxf
read; exits 1 when any file had one, 0 when all are clean. Fixes the auditor made count as
errors too: a file we write must need none."""
import sys

from ezdxf import recover


def check(path):
    problems = []
    try:
        doc, auditor = recover.readfile(path)
    except Exception as error:  # a file that cannot be read at all
        return [f"cannot read: {type(error).__name__}: {error}"], None
    for entry in auditor.errors:
        problems.append(f"recover error {entry.code}: {entry.message}")
    for entry in auditor.fixes:
        problems.append(f"recover fix {entry.code}: {entry.message}")
    audit = doc.audit()
    for entry in audit.errors:
        problems.append(f"audit error {entry.code}: {entry.message}")
    for entry in audit.fixes:
        problems.append(f"audit fix {entry.code}: {entry.message}")
    return problems, doc.dxfversion


def main():
    failed = False
    for path in sys.argv[1:]:
        problems, version = check(path)
        print(f"{path}: {version}, {len(problems)} problem(s)")
        for p in problems:
            print(f"  {p}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
