#!/usr/bin/python3
"""Reads a DXF file with ezdxf's recover loader and audits it; prints every problem.

  audit_dxf.py FILE

Exits 0 when the loader recovered nothing and the audit found and fixed nothing, 1 otherwise."""
import sys

from ezdxf import recover


def main(path):
    try:
        doc, auditor = recover.readfile(path)
    except Exception as error:
        print(f"{path}: cannot be read: {type(error).__name__}: {error}")
        return 1
    problems = [f"recover: {e.message}" for e in auditor.errors + auditor.fixes]
    audit = doc.audit()
    problems += [f"audit: {e.message}" for e in audit.errors + audit.fixes]
    print(f"{path}: {doc.dxfversion}, {len(doc.modelspace())} entities, {len(problems)} problem(s)")
    for problem in problems:
        print(f"  {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
