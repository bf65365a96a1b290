#!/usr/bin/env python3
"""Writes a CSV table for korven-calc --batch whose every record lies at the bounds.

    python3 bench/make_hostile_table.py 100 > hostile.csv
    python3 bench/make_hostile_table.py 100 --fields 23 > hostile23.csv

Each row is the worked example followed by extra columns of control
characters (0x01), as long as a record may be: at most 1048576 bytes,
1024 fields and 65536 bytes a field. korven-calc copies the extra columns
to its output, and JSON writes each of those bytes six times over
("\\u0001"): the table that makes the program hold the most memory.
"""
import argparse
import sys

INPUTS = ["pileDiameter", "pileDepth", "axialLoad", "moment", "horizontalLoad",
          "barCount", "cover", "epsUd"]
WORKED_EXAMPLE = ["60", "1000", "1000", "5000", "50", "8", "5", "1"]
MAX_RECORD = 1048576
MAX_FIELDS = 1024
MAX_FIELD = 65536


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rows", type=int, help="number of rows")
    parser.add_argument("--fields", type=int, default=1016,
                        help="fields a record, the eight inputs included "
                             "(9-1024; default 1016)")
    args = parser.parse_args()
    if not len(INPUTS) < args.fields <= MAX_FIELDS:
        parser.error("--fields must be from 9 to 1024")

    extra = args.fields - len(INPUTS)
    inputs = ",".join(WORKED_EXAMPLE)
    # Room for the extra fields and their commas, the line feed excluded.
    room = MAX_RECORD - len(inputs) - extra
    field = "\x01" * min(MAX_FIELD, room // extra)
    header = ",".join(INPUTS + ["x%d" % i for i in range(extra)])
    row = inputs + ("," + field) * extra
    out = sys.stdout.buffer
    out.write((header + "\n").encode())
    line = (row + "\n").encode()
    for _ in range(args.rows):
        out.write(line)


if __name__ == "__main__":
    main()
