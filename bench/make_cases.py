#!/usr/bin/env python3
"""Writes a CSV table of random but realistic pile cases for korven-calc --batch.

    python3 bench/make_cases.py 100000 > cases.csv
    python3 bench/make_cases.py 2000 --mix design > mix.csv

Fixed seed: the same count and mix give the same table.

Mixes:
  batch   D 30-150 cm, L 300-3000 cm, P -1500-8000 kN, M +-30000 kN.cm,
          H -100-800 kN, Sb 2-39, d' 3-8 cm, eps_ud 0.2-2 %
  design  the same piles with every bar count (Sb 1-39), H 0-800 kN and
          d' 3-10 cm: the mix the instruction counts of the design run are
          measured over (it includes the one-bar loads no layout carries)
  hostile the piles a hostile user types: D 20-200 cm, P -3000-12000 kN,
          M +-60000 kN.cm, H -200-1000 kN, a lone bar in a quarter of the
          rows and in another quarter the bars 0.1-1 cm from the centre
          (d' close to D/2)
"""
import argparse
import csv
import random
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="number of cases")
    parser.add_argument("--seed", type=int, default=20240501)
    parser.add_argument("--mix", choices=["batch", "design", "hostile"],
                        default="batch")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["pileDiameter", "pileDepth", "axialLoad", "moment",
                  "horizontalLoad", "barCount", "cover", "epsUd"])
    design = args.mix == "design"
    if args.mix == "hostile":
        for _ in range(args.count):
            D = rng.randint(20, 200)
            kind = rng.randint(0, 3)
            cover = (round(D / 2 - rng.uniform(0.1, 1.0), 1) if kind == 1
                     else round(rng.uniform(2, min(15, D / 4)), 1))
            out.writerow([
                D, rng.randint(300, 3000),
                round(rng.uniform(-3000, 12000), 1),
                rng.randint(-60000, 60000),
                round(rng.uniform(-200, 1000), 1),
                1 if kind == 0 else rng.randint(1, 39),
                cover, round(rng.uniform(0.2, 2), 2),
            ])
        return
    for _ in range(args.count):
        out.writerow([
            rng.randint(30, 150),                                  # D, cm
            rng.randint(300, 3000),                                # L, cm
            round(rng.uniform(-1500, 8000), 1),                    # P, kN
            rng.randint(-30000, 30000),                            # M, kN.cm
            round(rng.uniform(0 if design else -100, 800), 1),     # H, kN
            rng.randint(1 if design else 2, 39),                   # Sb
            round(rng.uniform(3, 10 if design else 8), 1),         # d', cm
            round(rng.uniform(0.2, 2), 2),                         # eps_ud, %
        ])


if __name__ == "__main__":
    main()
