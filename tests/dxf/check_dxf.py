#!/usr/bin/python3
"""Reads korven-calc's DXF drawing back with ezdxf, an independent reader:
the layers, the units, the bar circles on the circle of the bar centres,
the dimensions of the pile and the cap, the title block.
check_dxf.py KORVEN_CALC. Exit 77 (skipped) where ezdxf is missing."""
import math
import os
import re
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (Debian: python3-ezdxf): skipped")
    sys.exit(77)

CALC = sys.argv[1]
TITLE = {"project": "Harbour quay, berth 4", "pile-mark": "P12",
         "engineer": "A. J\u00f8rgensen", "checker": "B. Smith",
         "revision": "A", "date": "2026-12-13"}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def unescape(text):
    """The \\U+XXXX of a release-2000 text as the character."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def run(*args):
    return subprocess.run([CALC, *args], capture_output=True, text=True)


def case_args(D, L, Sb, cover, cap):
    args = ["--pileDiameter", str(D), "--pileDepth", str(L), "--axialLoad", "1000",
            "--moment", "5000", "--horizontalLoad", "50", "--barCount", str(Sb),
            "--cover", str(cover), "--epsUd", "1"]
    for name, value in zip(("capSide", "capDepth", "earthLevel", "capPenetration"), cap):
        args += ["--" + name, value]
    for name, value in TITLE.items():
        args += ["--" + name, value]
    return args


# D, L, Sb, d', (Bc, Dc, a, b), the dimensions expected (D twice: the
# elevation and the section).
CASES = [
    (60, 1000, 8, 5, ("150", "100", "20", "10"), [60, 60, 1000, 150, 100, 20, 10, 5]),
    (80, 1200, 7, 6, ("200", "120", "0", "15"), [80, 80, 1200, 200, 120, 15, 6]),
    # Cap texts that are not numbers: the pile, its section and a note only.
    (60, 900, 10, 5, ("see plan", "?", "", "x"), [60, 60, 900, 5]),
]

with tempfile.TemporaryDirectory() as tmp:
    for D, L, Sb, cover, cap, dims in CASES:
        name = f"D{D} Sb{Sb}"
        path = os.path.join(tmp, f"pile-{D}-{Sb}.dxf")
        r = run(*case_args(D, L, Sb, cover, cap), "--dxf", path)
        check(r.returncode == 0, f"{name}: korven-calc exit {r.returncode}: {r.stderr}")
        if r.returncode != 0:
            continue
        doc = ezdxf.readfile(path)
        msp = doc.modelspace()
        check(doc.header.get("$INSUNITS") == 5, f"{name}: $INSUNITS is not 5 (cm)")
        layers = {layer.dxf.name for layer in doc.layers}
        for layer in ("OUTLINE", "REINFORCEMENT", "DIMENSIONS", "TEXT"):
            check(layer in layers, f"{name}: no layer {layer}")

        # The section: the one circle of the outline, D across.
        outlines = [c for c in msp.query("CIRCLE") if c.dxf.layer == "OUTLINE"]
        check(len(outlines) == 1 and abs(outlines[0].dxf.radius - D / 2) < 1e-9,
              f"{name}: the section is not one circle of diameter {D}")
        if not outlines:
            continue
        centre = outlines[0].dxf.center
        texts = [unescape(t.plain_text()) for t in msp.query("TEXT")]
        mark = [t for t in texts if re.fullmatch(rf"{Sb} \u00d8 \d+", t)]
        check(len(mark) == 1, f"{name}: no bar mark \"{Sb} \u00d8 ..\" in {texts}")
        phi = int(mark[0].split()[-1]) / 10 if mark else None
        bars = [c for c in msp.query("CIRCLE")
                if c.dxf.layer == "REINFORCEMENT" and phi and abs(c.dxf.radius - phi / 2) < 1e-9]
        check(len(bars) == Sb, f"{name}: {len(bars)} bar circles, Sb is {Sb}")
        r_bars = D / 2 - cover
        for bar in bars:
            dist = math.hypot(bar.dxf.center.x - centre.x, bar.dxf.center.y - centre.y)
            check(abs(dist - r_bars) < 1e-6, f"{name}: a bar at {dist} from the centre, not {r_bars}")
        # Bars apart from each other: none drawn twice.
        points = sorted((round(b.dxf.center[0], 6), round(b.dxf.center[1], 6)) for b in bars)
        check(len(set(points)) == len(points), f"{name}: two bars in one place")
        # The first bar at the compressed edge (the top of the section)
        # unless the layout sets a pair symmetric about the axis.
        top = max(b.dxf.center[1] for b in bars) if bars else 0
        check(top > centre[1] + r_bars * 0.9, f"{name}: no bar near the compressed edge")
        check(any(re.fullmatch(r"links \u00d8 \d+ at \d+ mm", t) for t in texts),
              f"{name}: no links note in {texts}")

        measured = sorted(round(d.get_measurement(), 6) for d in msp.query("DIMENSION"))
        check(all(d.dxf.layer == "DIMENSIONS" for d in msp.query("DIMENSION")),
              f"{name}: a dimension off its layer")
        check(sorted(dims) == sorted(measured), f"{name}: dimensions {measured}, expected {sorted(dims)}")
        for value in TITLE.values():
            check(value in texts, f"{name}: title text {value!r} missing")
        if cap[0] == "see plan":
            check(any(t.startswith("not drawn: the cap") for t in texts),
                  f"{name}: the cap left out without a note")

    # korven-calc's rules: a single case only, never the file of another output.
    base = case_args(*CASES[0][:5])
    dxf = os.path.join(tmp, "same.dxf")
    table = os.path.join(tmp, "table.csv")
    with open(table, "w") as f:
        f.write("pileDiameter\n60\n")
    r = run("--batch", table, "--dxf", dxf)
    check(r.returncode == 2 and "--dxf" in r.stderr, f"--dxf with --batch: exit {r.returncode} {r.stderr}")
    r = run(*base, "--dxf", dxf, "--report", dxf)
    check(r.returncode == 2 and "same file" in r.stderr, f"--dxf and --report one file: exit {r.returncode} {r.stderr}")
    check(not os.path.exists(dxf), "a refused --dxf wrote its file")
    r = run(*base, "--dxf", "-")
    check(r.returncode == 2, f"--dxf -: exit {r.returncode}")
    r = run(*base, "--dxf", os.path.join(tmp, "no", "such", "folder.dxf"))
    check(r.returncode == 1 and "cannot write" in r.stderr, f"--dxf into no folder: exit {r.returncode} {r.stderr}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("DXF drawings read back: all checks pass")
