#!/usr/bin/python3
"""Renders a DXF drawing to PNG with ezdxf's drawing add-on and matplotlib:
render_dxf.py DRAWING.dxf PICTURE.png [DPI]. Each dimension is drawn from
the picture it carries in its block, as CAD programs draw it; one without
a picture would be rendered by ezdxf from its definition points."""
import logging
import re
import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.addons.drawing.properties import LayoutProperties


def main():
    # The CAD font "txt" is not a font matplotlib has: its fallback is fine.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    source, target = sys.argv[1], sys.argv[2]
    dpi = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    # A character beyond ASCII is \U+XXXX in the file; CAD programs show
    # the character, and so does the picture. The text shown is handed
    # back to ezdxf's renderer, which reads codes again: its carets are
    # kept as carets, and no "%%" of the text is read as a code (an
    # invisible zero-width space parts it).
    for text in msp.query("TEXT"):
        plain = re.sub(r"\\U\+([0-9A-Fa-f]{4})",
                       lambda m: chr(int(m.group(1), 16)), text.plain_text())
        plain = re.sub("%(?=%)", "%\u200b", plain.replace("^", "^ "))
        text.dxf.text = plain + ("\u200b" if plain.endswith("^ ") else "")
    for dim in msp.query("DIMENSION"):
        if dim.get_geometry_block() is None:
            dim.override().render()
    fig = plt.figure(figsize=(6, 9))
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    ctx.set_current_layout(msp)
    # Paper white, the lines dark: white layers come out black.
    paper = LayoutProperties.from_layout(msp)
    paper.set_colors("#ffffff")
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(
        msp, finalize=True, layout_properties=paper)
    fig.savefig(target, dpi=dpi, facecolor="white")


if __name__ == "__main__":
    main()
