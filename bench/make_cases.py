#!/usr/bin/env python3
"""Writes a CSV table of random but realistic pile cases for korven-calc --batch.

    python3 bench/make_cases.py 100000 > cases.csv

Fixed seed: the same count gives the same table.
"""
import argparse
import csv
import random
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="number of cases")
    parser.add_argument("--seed", type=int, default=20240501)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["pileDiameter", "pileDepth", "axialLoad", "moment",
                  "horizontalLoad", "barCount", "cover", "epsUd"])
    for _ in range(args.count):
        out.writerow([
            rng.randint(30, 150),                  # D, cm
            rng.randint(300, 3000),                # L, cm
            round(rng.uniform(-1500, 8000), 1),    # P, kN
            rng.randint(-30000, 30000),            # M, kN.cm
            round(rng.uniform(-100, 800), 1),      # H, kN
            rng.randint(2, 39),                    # Sb
            round(rng.uniform(3, 8), 1),           # d', cm
            round(rng.uniform(0.2, 2), 2),         # eps_ud, %
        ])


if __name__ == "__main__":
    main()
