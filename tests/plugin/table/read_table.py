#!/usr/bin/python3
"""Reads the point table back as a spreadsheet would: the CSV file and the clipboard's
tab-separated text, with Python's csv module, under the comma-decimal locale the environment
names (LC_ALL), and compares every field with what the test expects.

  read_table.py POINTS.csv EXPECTED.txt CLIPBOARD.txt EXPECTED_CLIPBOARD.txt

Each expected file has one line per point: the eleven fields separated by tabs, numbers as the shortest
text that reads back (empty for no value), texts as the hexadecimal of their UTF-8. The CSV must begin
with a byte-order mark and use "." as its decimal separator although the locale's is ",".
Prints "ok ROWS" or what differs, and exits with 1 on a difference.
"""
import csv
import locale
import sys

NUMBERS = {1, 2, 3, 4}  # X, Y, distance, elevation: exactly the doubles
GRADE = 5               # three decimals
HEADER = ["No", "X", "Y", "距离", "高程", "坡度(%)", "图层", "注释", "删除", "标记", "类型"]


def expected_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f.read().splitlines():
            fields = line.split("\t")
            rows.append([bytes.fromhex(v).decode("utf-8") if i in (6, 7, 10) else v
                         for i, v in enumerate(fields)])
    return rows


def compare(name, rows, expected, problems):
    if rows[0] != HEADER:
        problems.append("%s: header %r" % (name, rows[0]))
    rows = rows[1:]
    if len(rows) != len(expected):
        problems.append("%s: %d rows, expected %d" % (name, len(rows), len(expected)))
        return
    for r, (got, want) in enumerate(zip(rows, expected)):
        for i, (g, w) in enumerate(zip(got, want)):
            if i in NUMBERS:
                ok = float(g) == float(w)
            elif i == GRADE:
                ok = (g == w == "") or (g != "" and w != "" and abs(float(g) - float(w)) <= 5e-4)
            else:
                ok = g == w
            if not ok:
                problems.append("%s row %d column %s: %r, expected %r" % (name, r + 1, HEADER[i], g, w))
        if len(got) != len(HEADER):
            problems.append("%s row %d: %d fields" % (name, r + 1, len(got)))


def main():
    locale.setlocale(locale.LC_ALL, "")
    if locale.localeconv()["decimal_point"] != ",":
        print("the locale's decimal separator is not a comma")
        sys.exit(1)
    points, expected, clipboard, expected_clipboard = sys.argv[1:5]
    want = expected_rows(expected)
    problems = []
    with open(points, "rb") as f:
        if not f.read(3) == b"\xef\xbb\xbf":
            problems.append("csv: no byte-order mark")
    with open(points, encoding="utf-8-sig", newline="") as f:
        compare("csv", list(csv.reader(f)), want, problems)
    with open(clipboard, encoding="utf-8", newline="") as f:
        compare("clipboard", list(csv.reader(f, dialect="excel-tab")),
                expected_rows(expected_clipboard), problems)
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("ok", len(want))


if __name__ == "__main__":
    main()
