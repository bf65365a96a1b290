#!/usr/bin/env python3
"""Compares two runs of korven-calc --batch --json over the same table, row by row.

    python3 bench/make_cases.py 100000 --seed 7 --mix design > cases.csv
    old/korven-calc --batch cases.csv --json > before.jsonl
    build/calc/korven-calc --batch cases.csv --json > after.jsonl
    python3 bench/compare_runs.py before.jsonl after.jsonl

Counts the rows that differ by the reason they differ:
  - the design moment: Mm is the one of M and Broms' M2 with the larger
    magnitude (before: M2 where M2 > M), computed here with the default
    design data, so rows whose head moment acts against H show here;
  - a design refused because its section fails its own check;
  - the "Moment neglected" warning added;
  - the utilisation alone, with the largest relative change;
and lists the members of any other row that differ. Members only one side
has (a new one) are left out.
"""
import collections
import json
import sys

# The default design data: csh = 97.6 Nsh / alpha, gamma_f = 1.5 on H
# (Nsh = 20 > 10).
CSH = 97.6 * 20 / 13


def design_moments(inputs):
    """Mm by the old rule and by the new one."""
    D = float(inputs["pileDiameter"])
    M = round(float(inputs["moment"]))
    H = float(inputs["horizontalLoad"])
    cu = 0.75 * CSH
    f = H * 1.5 / (9 * cu * D)
    M2 = M + H * (f / 2 + 1.5 * D) - 9 * cu * D * f * f / 2
    old = round(M2) if M2 > M else M
    new = round(M2) if abs(M2) > abs(M) else M
    return old, new


def main():
    counts = collections.Counter()
    examples = {}
    worst_utilisation = 0.0
    for before_line, after_line in zip(open(sys.argv[1]), open(sys.argv[2])):
        before = json.loads(before_line)
        after = json.loads(after_line)
        shared = [k for k in before if k in after]
        keys = [k for k in shared if before[k] != after[k]]
        if not keys:
            continue
        inputs = after["inputs"]
        old, new = design_moments(inputs)
        ok = lambda j: "ok" if j["error"] is None else "failed"
        if old != new:
            kind = "design moment (%s -> %s)" % (ok(before), ok(after))
        elif before["error"] is None and after["error"] is not None:
            kind = "refused: section fails its check (Sb %s, case %s)" % (
                "1" if inputs["barCount"] == "1" else "> 1", before["case"])
        elif (keys == ["messages"] and any(
                m.startswith("Moment neglected") for m in after["messages"])):
            kind = "moment neglected said"
        elif keys == ["utilisation"] and None not in (
                before["utilisation"], after["utilisation"]):
            kind = "utilisation only"
            u0, u1 = before["utilisation"], after["utilisation"]
            worst_utilisation = max(worst_utilisation,
                                    abs(u1 - u0) / max(abs(u0), 1e-300))
        else:
            kind = "other: " + ", ".join(keys)
        counts[kind] += 1
        examples.setdefault(kind, inputs)
    for kind, n in sorted(counts.items()):
        print("%7d  %s" % (n, kind))
    if worst_utilisation:
        print("largest relative change of the utilisation: %.3g" % worst_utilisation)
    for kind, inputs in examples.items():
        if kind.startswith("other"):
            print("\n%s\n  %s" % (kind, json.dumps(inputs)))


if __name__ == "__main__":
    main()
