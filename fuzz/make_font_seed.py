#!/usr/bin/python3
"""Writes the seed fonts of fuzz_font_file: tiny TrueType fonts drawn here (so they carry no
third-party glyphs), one with Windows metrics in OS/2, one whose OS/2 table gives none, and one
whose letters are thousands of pixels a side (the render tests use it too).
Needs fontTools (Debian: python3-fonttools).

    fuzz/make_font_seed.py fuzz/corpus/fuzz_font_file
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(pen, x0, y0, x1, y1, hole=None):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    if hole:
        hx0, hy0, hx1, hy1 = hole
        pen.moveTo((hx0, hy0))
        pen.lineTo((hx1, hy0))
        pen.lineTo((hx1, hy1))
        pen.lineTo((hx0, hy1))
        pen.closePath()


def glyph(draw):
    pen = TTGlyphPen(None)
    draw(pen)
    return pen.glyph()


def build(path, win_metrics, huge=False):
    # The huge variant draws its letters 32000 units wide and tall, as a damaged font may
    # describe them: 32 em, hundreds of pixels a side at text sizes.
    fb = FontBuilder(1000, isTTF=True)
    names = [".notdef", "space", "letter", "digit", "slash", "curve"]
    fb.setupGlyphOrder(names)
    cmap = {0x20: "space", 0x2F: "slash"}
    for c in range(0x41, 0x5B):
        cmap[c] = "letter"
        cmap[c + 0x20] = "letter"
    for c in range(0x30, 0x3A):
        cmap[c] = "digit"
    for c in (0xE0, 0xE9, 0xFC):
        cmap[c] = "curve"
    fb.setupCharacterMap(cmap)
    glyphs = {
        ".notdef": glyph(lambda p: box(p, 50, 0, 450, 700, (100, 50, 400, 650))),
        "space": glyph(lambda p: None),
        "letter": glyph(lambda p: box(p, 60, 0, 540, 716, (160, 100, 440, 616)) if not huge
                        else box(p, 0, -16000, 32000, 16000)),
        "digit": glyph(lambda p: box(p, 80, 0, 480, 716, (180, 300, 380, 600))),
        "slash": glyph(lambda p: (p.moveTo((0, -20)), p.lineTo((210, 730)),
                                  p.lineTo((280, 730)), p.lineTo((70, -20)), p.closePath())),
        "curve": glyph(lambda p: (p.moveTo((60, 0)), p.qCurveTo((60, 900), (540, 900), (540, 0)),
                                  p.closePath())),
    }
    fb.setupGlyf(glyphs)
    advances = {".notdef": 500, "space": 278, "letter": 600, "digit": 556, "slash": 278,
                "curve": 600}
    fb.setupHorizontalMetrics({n: (advances[n], glyphs[n].xMin if hasattr(glyphs[n], "xMin")
                                   else 0) for n in names})
    fb.setupHorizontalHeader(ascent=905, descent=-212)
    fb.setupNameTable({"familyName": "Seed Sans", "styleName": "Regular"})
    if win_metrics:
        fb.setupOS2(sTypoAscender=728, sTypoDescender=-210, usWinAscent=905, usWinDescent=212)
    else:
        fb.setupOS2(sTypoAscender=728, sTypoDescender=-210, usWinAscent=0, usWinDescent=0)
    fb.setupPost(underlinePosition=-106, underlineThickness=73)
    fb.save(path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    build(os.path.join(folder, "seed-win-metrics.ttf"), True)
    build(os.path.join(folder, "seed-hhea-metrics.ttf"), False)
    build(os.path.join(folder, "huge-glyphs.ttf"), True, huge=True)


if __name__ == "__main__":
    main()
