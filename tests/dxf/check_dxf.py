#!/usr/bin/python3
"""Reads korven-calc's DXF drawing back with ezdxf, an independent reader:
the layers, the units, the bar circles on the circle of the bar centres,
the dimensions of the pile and the cap with the pictures readers show,
the title block, typed texts shown as typed, the same bytes from the same
input. check_dxf.py KORVEN_CALC. Exit 77 (skipped) where ezdxf is missing."""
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


def shown(text_entity):
    """A TEXT as a reader shows it: ezdxf reads its codes (carets, %%c,
    %%d, %%p, %%u, ...), then each \\U+XXXX is the character."""
    return unescape(text_entity.plain_text())


def check_dimension_picture(name, dim):
    """The picture of a dimension, in its block, against its definition:
    two filled arrows whose tips lie on the lines through the measured
    points across the dimension line, as far apart as the measurement,
    and the measurement written in the block."""
    block = dim.get_geometry_block()
    if block is None:
        check(False, f"{name}: a dimension without a picture")
        return
    value = dim.get_measurement()
    angle = math.radians(dim.dxf.angle)
    u = (math.cos(angle), math.sin(angle))
    solids = list(block.query("SOLID"))
    check(len(solids) == 2, f"{name}: {len(solids)} arrows in {dim.dxf.geometry}")
    if len(solids) == 2:
        tips = [s.dxf.vtx0 for s in solids]
        apart = abs((tips[1].x - tips[0].x) * u[0] + (tips[1].y - tips[0].y) * u[1])
        check(abs(apart - value) < 1e-6 and abs(math.hypot(tips[1].x - tips[0].x, tips[1].y - tips[0].y) - value) < 1e-6,
              f"{name}: arrows {apart} apart for a dimension of {value}")
        for p in (dim.dxf.defpoint2, dim.dxf.defpoint3):
            across = min(abs((t.x - p.x) * u[0] + (t.y - p.y) * u[1]) for t in tips)
            check(across < 1e-6, f"{name}: no arrow across from the point {p}")
    texts = [shown(t) for t in block.query("TEXT")] + [t.plain_text() for t in block.query("MTEXT")]
    check(len(texts) == 1 and re.fullmatch(r"-?\d+(\.\d+)?", texts[0] or "x")
          and abs(float(texts[0]) - value) < 0.005,
          f"{name}: the picture of a dimension of {value} says {texts}")
    lines = list(block.query("LINE"))
    check(len(lines) >= 2, f"{name}: {len(lines)} lines in the picture of a dimension")
    check(all(e.dxf.layer == "DIMENSIONS" for e in block),
          f"{name}: a dimension's picture off the layer DIMENSIONS")


def run(*args):
    return subprocess.run([CALC, *args], capture_output=True, text=True)


def case_args(D, L, Sb, cover, cap, title=TITLE):
    args = ["--pileDiameter", str(D), "--pileDepth", str(L), "--axialLoad", "1000",
            "--moment", "5000", "--horizontalLoad", "50", "--barCount", str(Sb),
            "--cover", str(cover), "--epsUd", "1"]
    for name, value in zip(("capSide", "capDepth", "earthLevel", "capPenetration"), cap):
        args += ["--" + name, value]
    for name, value in title.items():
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
        # A reader that checks the file finds nothing to mend or remove.
        count = len(msp.query("DIMENSION"))
        auditor = doc.audit()
        check(not auditor.errors and not auditor.fixes,
              f"{name}: the audit mends the file: "
              f"{[e.message for e in auditor.errors + auditor.fixes]}")
        check(len(msp.query("DIMENSION")) == count == len(dims),
              f"{name}: {count} dimensions, {len(msp.query('DIMENSION'))} after the audit, "
              f"{len(dims)} drawn")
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
        for dim in msp.query("DIMENSION"):
            check_dimension_picture(name, dim)
        for value in TITLE.values():
            check(value in texts, f"{name}: title text {value!r} missing")
        if cap[0] == "see plan":
            check(any(t.startswith("not drawn: the cap") for t in texts),
                  f"{name}: the cap left out without a note")

    # The same input gives the same bytes (the file holds no date, no
    # random handle, nothing left unset).
    outputs = []
    for k in range(2):
        path = os.path.join(tmp, f"again-{k}.dxf")
        r = run(*case_args(*CASES[0][:5]), "--dxf", path)
        check(r.returncode == 0, f"repeated run: exit {r.returncode}: {r.stderr}")
        outputs.append(open(path, "rb").read() if r.returncode == 0 else b"")
    check(outputs[0] == outputs[1] and outputs[0], "two runs of one input give different DXF files")

    # Typed texts are shown as typed, never read as codes: the percent
    # codes, carets, backslash codes and characters beyond ASCII.
    HOSTILE = [
        "%%c %%d %%p", "%%u%%o%%k under", "100%% %%%", "%%%%c", "%%065 %%nnn",
        "\\U+0041 \\U+00D8", "\\P next \\p \\M+18140", "^J^I^M caret",
        "^ ^^ ^", "50 % sure%", "{\\L brace}", "J\u00f8rgensen %%c\u00b0 ^J \\P",
        "end %", "end %%", "end ^", "end \\",
    ]
    fields = list(TITLE)
    for start in range(0, len(HOSTILE), len(fields)):
        typed = dict(TITLE)
        typed.update(zip(fields, HOSTILE[start:start + len(fields)]))
        path = os.path.join(tmp, f"hostile-{start}.dxf")
        r = run(*case_args(*CASES[0][:4], ("%%c 150", "100", "20", "10"), typed),
                "--dxf", path)
        check(r.returncode == 0, f"hostile texts {start}: exit {r.returncode}: {r.stderr}")
        if r.returncode != 0:
            continue
        doc = ezdxf.readfile(path)
        texts = [shown(t) for t in doc.modelspace().query("TEXT")]
        for value in typed.values():
            check(value in texts, f"the typed text {value!r} is shown as something else: {texts}")
        check(any(t.startswith("not drawn: the cap (Bc %%c 150, ") for t in texts),
              f"a typed cap side is not shown as typed: {texts}")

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
