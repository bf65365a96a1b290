#!/usr/bin/python3
"""Renders a DXF drawing to PNG with ezdxf's drawing add-on and matplotlib:
render_dxf.py DRAWING.dxf PICTURE.png [DPI]. The dimensions are rendered
by ezdxf from their definition points, as a CAD program does on opening
a file whose dimensions carry no pictures of their own."""
import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend


def main():
    source, target = sys.argv[1], sys.argv[2]
    dpi = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    for dim in msp.query("DIMENSION"):
        if dim.get_geometry_block() is None:
            dim.override().render()
    fig = plt.figure(figsize=(8, 10))
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    ctx.set_current_layout(msp)
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(msp, finalize=True)
    fig.savefig(target, dpi=dpi, facecolor="white")


if __name__ == "__main__":
    main()
