#!/usr/bin/env python3
"""Generates runtime/screen/glyph_data.cpp, the built-in 8x8 and 8x16 code
page 437 glyphs.

Box drawing and blocks (codes 179 to 223) are drawn here from one table of
each piece's arms (up, down, left, right: none, single or double) at the
PC's line positions, so every piece is exact by construction.

Every other shape comes from the VGA console fonts of Debian's
console-setup-linux package (PSF files in /usr/share/consolefonts), looked
up by the Unicode code point of its code page 437 character, trying the
fonts in order. A font's glyph is taken only when it is that code point's
own: a glyph that the font's Unicode table also gives to another code page
437 character is a stand-in (an arrow for a triangle, a sharp s for an
alpha) and is passed over. An 8-row glyph must also look like its own
character at 16 rows: it is taken only when it is no nearer (in pixels) to
another code's 16-row glyph reduced to 8 rows than to its own (see
nearer_code). The console fonts' 8-row tables fail this in the Greek row:
they give pi three bars, sigma a less-or-equal sign, tau the top of an
integral, delta a capital sigma and epsilon a small sigma, shapes each font
gives to that one code point only. A code no font has a fitting 8-row glyph
for is reduced from its 8x16 glyph (each pair of rows OR-ed); the shapes no
font has at all, and the 8-row Greek letters and signs 224-240 and the
peseta sign 158, are drawn here (OVERRIDES8, GREEK8, OVERRIDES16). Every
8-row glyph the comparison flags although it is its own character (the
8-row fonts draw letters 7 rows high where the 16-row ones take 10, and
their dither and small signs differ) has been looked at and is listed in
CHECKED8; any other flagged glyph stops the script.

Licence of the source fonts (Debian's copyright file of console-setup):
"All console fonts are public domain by nature."; the 8x16 VGA shapes come
from u_vga16.bdf, Copyright (c) 2000, 2001 Dmitry Bolkhovityanov, under an
MIT-style permission notice. Both allow copying and modification without
restriction; the notice is repeated in runtime/screen/GLYPHS_LICENSE.txt.

Usage:  tools/make_glyphs.py [FONT_DIR] > runtime/screen/glyph_data.cpp
        tools/make_glyphs.py --scan [FONT_DIR]   (lists every 8-row glyph
        nearer another code's reduced 16-row shape than its own)
Regenerate the golden pictures afterwards (see tests/screen/golden/README).
"""
import gzip
import os
import struct
import sys

PICTURES = [0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
            0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
            0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
            0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]


def code_points():
    table = [0x20] + PICTURES
    table += [ord(bytes([c]).decode('cp437')) for c in range(32, 127)]
    table += [0x2302]
    table += [ord(bytes([c]).decode('cp437')) for c in range(128, 255)]
    table += [0x20]
    return table


def rows_of(picture):
    return [int(line.replace('.', '0').replace('#', '1'), 2) for line in picture.split()]


def triangle(height, top, mirror):
    widths = list(range(1, 8)) + list(range(6, 0, -1))
    rows = [0] * top + [(0xFF << (8 - w)) & 0xFF for w in widths]
    rows = rows[:height] + [0] * (height - len(rows))
    if mirror:  # reflect within the seven left columns
        rows = [int(format(r >> 1, '07b')[::-1], 2) << 1 for r in rows]
    return rows


def shrink(rows):
    return [rows[2 * i] | rows[2 * i + 1] for i in range(len(rows) // 2)]


# The shapes the PC's own fonts have where the console fonts differ: the
# capital A of the 8x8 font, and the pointing triangles of codes 16, 17, 30
# and 31, which the console fonts have only as arrows.
def up_triangle(height, top):
    """A filled triangle pointing up, odd widths centred on column 3."""
    widths = [1, 3, 3, 5, 5, 7, 7] if height == 16 else [1, 3, 5, 7]
    rows = [0] * top + [sum(0x80 >> c for c in range(3 - w // 2, 4 + w // 2)) for w in widths]
    return rows + [0] * (height - len(rows))


def down_triangle(height, top):
    rows = up_triangle(height, top)
    shape = [r for r in rows if r]
    return [0] * top + shape[::-1] + [0] * (height - top - len(shape))


OVERRIDES8 = {
    65: rows_of('..##.... .####... ##..##.. ##..##.. ######.. ##..##.. ##..##.. ........'),
    16: shrink(triangle(16, 1, False)),
    17: shrink(triangle(16, 1, True)),
    30: up_triangle(8, 2),
    31: down_triangle(8, 2),
}
# The 8-row Greek letters and signs, and the peseta sign, drawn in the
# 8-row fonts' manner: strokes two pixels wide, capitals in rows 0-6, small
# letters in rows 2-6, descenders in row 7, proportions of the 16-row
# shapes. The console fonts have no fitting 8-row glyph for these (see the
# header); reducing the 16-row ones blurs them.
GREEK8 = {
    158: rows_of('#####... .##.##.. .####.#. .##..##. .##.#### .##..##. ####..## ........'),  # Pt
    224: rows_of('........ ........ .###.##. ##.###.. ##..##.. ##.###.. .###.##. ........'),  # alpha
    225: rows_of('..####.. .##..##. .##.##.. .##..##. .##..##. .##..##. ###.##.. ........'),  # sharp s
    226: rows_of('#######. .##..##. .##..... .##..... .##..... .##..... ####.... ........'),  # Gamma
    227: rows_of('........ ........ #######. .##.##.. .##.##.. .##.##.. .##.##.. ........'),  # pi
    228: rows_of('#######. .##...#. ..##.... ...##... ..##.... .##...#. #######. ........'),  # Sigma
    229: rows_of('........ ........ .######. ##.##... ##.##... ##.##... .###.... ........'),  # sigma
    230: rows_of('........ ........ ##..##.. ##..##.. ##..##.. ##..##.. ####.##. ##......'),  # mu
    231: rows_of('........ ........ .######. ...##... ...##... ...##... ....###. ........'),  # tau
    232: rows_of('...#.... .#####.. ##.#.##. ##.#.##. ##.#.##. .#####.. ...#.... ........'),  # Phi
    233: rows_of('.#####.. ##...##. ##...##. #######. ##...##. ##...##. .#####.. ........'),  # Theta
    234: rows_of('.#####.. ##...##. ##...##. ##...##. .##.##.. .##.##.. ###.###. ........'),  # Omega
    235: rows_of('..####.. .##..##. ..##.... .#####.. ##...##. ##...##. .#####.. ........'),  # delta
    236: rows_of('........ ........ .###.##. ##.##.## ##.##.## .##.###. ........ ........'),  # infinity
    237: rows_of('........ .##.##.. ##.#.##. ##.#.##. ##.#.##. .#####.. ...#.... ...#....'),  # phi
    238: rows_of('........ ........ .#####.. ##...... .####... ##...... .#####.. ........'),  # epsilon
    239: rows_of('........ .#####.. ##...##. ##...##. ##...##. ##...##. ##...##. ........'),  # intersection
    240: rows_of('........ #######. ........ #######. ........ #######. ........ ........'),  # identical to
}
OVERRIDES8.update(GREEK8)

# 8-row glyphs the comparison of nearer_code flags although each is its own
# character, as a look at each beside its 16-row glyph shows: the 8-row
# fonts draw capitals 7 rows high and small letters 5, where the 16-row
# ones take 10 and 7, so the reduction of a neighbour (epsilon for e, w
# for v, C for G, the colon for the semicolon) can come out nearer; the
# dither patterns 176 and 177 and the small signs of 241-254 are drawn to
# other proportions at 8 rows.
CHECKED8 = {
    2, 5, 6, 9, 10, 15, 18, 22, 26, 30, 31, 36, 39, 43, 59, 61, 65, 71, 77,
    83, 94, 101, 112, 115, 118, 122, 131, 132, 134, 135, 136, 137, 138, 144,
    147, 148, 153, 156, 165, 166, 167, 168, 171, 172, 175, 176, 177, 241,
    242, 243, 244, 245, 246, 247, 248, 249, 251, 253, 254,
}

OVERRIDES16 = {
    16: triangle(16, 1, False),
    17: triangle(16, 1, True),
    30: up_triangle(16, 4),
    31: down_triangle(16, 4),
}

# Box-drawing pieces: (up, down, left, right), 0 none, 1 single, 2 double.
BOX_ARMS = {
    179: (1, 1, 0, 0), 180: (1, 1, 1, 0), 181: (1, 1, 2, 0), 182: (2, 2, 1, 0),
    183: (0, 2, 1, 0), 184: (0, 1, 2, 0), 185: (2, 2, 2, 0), 186: (2, 2, 0, 0),
    187: (0, 2, 2, 0), 188: (2, 0, 2, 0), 189: (2, 0, 1, 0), 190: (1, 0, 2, 0),
    191: (0, 1, 1, 0), 192: (1, 0, 0, 1), 193: (1, 0, 1, 1), 194: (0, 1, 1, 1),
    195: (1, 1, 0, 1), 196: (0, 0, 1, 1), 197: (1, 1, 1, 1), 198: (1, 1, 0, 2),
    199: (2, 2, 0, 1), 200: (2, 0, 0, 2), 201: (0, 2, 0, 2), 202: (2, 0, 2, 2),
    203: (0, 2, 2, 2), 204: (2, 2, 0, 2), 205: (0, 0, 2, 2), 206: (2, 2, 2, 2),
    207: (1, 0, 2, 2), 208: (2, 0, 1, 1), 209: (0, 1, 2, 2), 210: (0, 2, 1, 1),
    211: (2, 0, 0, 1), 212: (1, 0, 0, 2), 213: (0, 1, 0, 2), 214: (0, 2, 0, 1),
    215: (2, 2, 1, 1), 216: (1, 1, 2, 2), 217: (1, 0, 1, 0), 218: (0, 1, 0, 1),
}

# The PC's line positions. Vertical strokes are two pixels wide: a single
# line in columns 3-4, a double one in columns 2-3 and 5-6. A single
# horizontal line lies on row S; a double one on rows S - 2 and S.
VERTICAL = {0: 0x00, 1: 0x18, 2: 0x36}
NEAR_LEFT, FAR_LEFT = 0xF0, 0xFE     # a left arm up to the near or far double line
NEAR_RIGHT, FAR_RIGHT = 0x07, 0x3F   # a right arm likewise
SINGLE_LEFT, SINGLE_RIGHT = 0xF8, 0x1F  # arms that meet a single vertical line


def horizontal_row(arms, vertical_here, through):
    """One row of horizontal line: arms (left, right) present; the vertical
    weight v of the piece; through: a double vertical line passes this row
    (it comes from the side the row faces)."""
    (left, right), v = arms
    row = 0
    if v == 2:
        if left:
            row |= NEAR_LEFT if through else FAR_LEFT
        if right:
            row |= NEAR_RIGHT if through else FAR_RIGHT
        if through:
            row |= VERTICAL[2]
    else:
        if left:
            row |= SINGLE_LEFT if v else 0xFF
        if right:
            row |= SINGLE_RIGHT if v else 0xFF
        row |= vertical_here
    return row


def box_piece(code, height):
    up, down, left, right = BOX_ARMS[code]
    s = 7 if height == 16 else 4          # the single horizontal line
    top, gap = s - 2, s - 1
    v = max(up, down)
    h = max(left, right)
    rows = [VERTICAL[up]] * s + [VERTICAL[down]] * (height - s)
    arms = ((left > 0, right > 0), v)
    if h == 0:
        rows[s] = VERTICAL[up or down]
    elif h == 1:
        if v == 2:
            # A single arm stops at the near line of a double one that runs
            # on both sides, and caps one that ends here at its far line.
            # A single line on both sides crosses whole.
            rows[s] = 0xFF if left and right else horizontal_row(arms, 0, bool(up and down))
        else:
            rows[s] = horizontal_row(arms, VERTICAL[v], False)
    else:
        if v == 2:
            rows[top] = horizontal_row(arms, 0, up > 0)
            rows[s] = horizontal_row(arms, 0, down > 0)
            # In the gap a vertical line runs on only on a side with no arm.
            rows[gap] = (0x30 if not left else 0) | (0x06 if not right else 0)
        else:
            line = (SINGLE_LEFT if left else 0) | (SINGLE_RIGHT if right else 0)
            if v == 0:
                line = 0xFF
            rows[top] = rows[s] = line
            # A single vertical line crosses the gap where it caps a double
            # line ending here or runs on through it; a double line running
            # on both sides stays whole.
            crosses = v and (not (left and right) or (up and down))
            rows[gap] = VERTICAL[1] if crosses else 0
    return rows


def block(code, height):
    half = 7 if height == 16 else 4
    return {
        219: [0xFF] * height,
        220: [0] * half + [0xFF] * (height - half),
        221: [0xF0] * height,
        222: [0x0F] * height,
        223: [0xFF] * half + [0] * (height - half),
    }[code]


def drawn(code, height):
    if code in BOX_ARMS:
        return box_piece(code, height)
    if 219 <= code <= 223:
        return block(code, height)
    return None


ALIASES = {}


def load_psf(path):
    data = gzip.open(path).read()
    if data[:2] == b'\x36\x04':
        mode, height = data[2], data[3]
        count, size, offset, width, utf8 = (512 if mode & 1 else 256), height, 4, 8, False
        has_table = mode & 2
    else:
        _, _, offset, flags, count, size, height, width = struct.unpack('<8I', data[:32])
        has_table, utf8 = flags & 1, True
    glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
    table = {}
    owners = {}  # glyph index -> every code point the font gives it
    if has_table:
        p = offset + count * size
        if utf8:
            for i, entry in enumerate(data[p:].split(b'\xff')[:count]):
                for ch in entry.split(b'\xfe')[0].decode('utf-8', 'replace'):
                    table.setdefault(ord(ch), i)
                    owners.setdefault(i, set()).add(ord(ch))
        else:
            for i in range(count):
                while True:
                    u = struct.unpack('<H', data[p:p + 2])[0]
                    p += 2
                    if u == 0xFFFF:
                        break
                    if u != 0xFFFE:
                        table.setdefault(u, i)
                        owners.setdefault(i, set()).add(u)
    return width, height, glyphs, table, owners


def fonts_of_height(folder, height, preferred):
    names = preferred + sorted(n for n in os.listdir(folder)
                               if n.endswith('-VGA%d.psf.gz' % height) and n not in preferred)
    fonts = []
    for name in names:
        w, h, glyphs, table, owners = load_psf(os.path.join(folder, name))
        if w == 8 and h == height:
            # A shape's owners: every code point of every glyph drawn alike
            # (fonts keep copies of a shape under several indexes).
            by_shape = {}
            for index, points in owners.items():
                by_shape.setdefault(glyphs[index], set()).update(points)
            fonts.append((name, glyphs, table, by_shape))
    return fonts


CODE_PAGE = set(code_points())


def find(fonts, point, taken, fits=lambda shape: True):
    """The first font's glyph that is point's own: one whose shape the font
    gives to no other code page 437 character, and that no other character
    has been given already (taken: shapes), and that fits says looks like
    the character."""
    for candidate in [point] + ALIASES.get(point, []):
        for name, glyphs, table, by_shape in fonts:
            if candidate not in table:
                continue
            shape = glyphs[table[candidate]]
            if (by_shape.get(shape, set()) & CODE_PAGE) - {candidate}:
                continue  # a stand-in shared with another character
            if tuple(shape) in taken:
                continue  # the shape of another character: a look-alike
            if not fits(list(shape)):
                continue  # nearer another character's shape: misplaced
            return list(shape), name
    return None, None


def reductions8(rows16):
    """A 16-row glyph reduced to 8 rows as the 8-row fonts scale their
    shapes: 12 of its rows onto 8, each 8-row row the OR of the rows its
    1.5 rows cover, starting at row 1, 1.5, 2, 2.5 or 3 (the fonts place
    their shapes at different heights)."""
    shapes = []
    for start in range(2, 7):  # in half rows
        shape = []
        for r in range(8):
            first = start + 3 * r  # the half row this row starts at
            row = 0
            for y in range(first // 2, (first + 2) // 2 + 1):
                if y < len(rows16):
                    row |= rows16[y]
            shape.append(row)
        shapes.append(shape)
    return shapes


def distance8(shape8, reductions):
    """Pixels in which an 8-row glyph differs from the nearest reduction."""
    return min(sum(bin(a ^ b).count('1') for a, b in zip(shape8, r)) for r in reductions)


def nearer_code(code, shape8, reduced):
    """The code whose reduced 16-row glyph (reduced: reductions8 of every
    code) is nearest shape8 when it is nearer than code's own, else None."""
    own = distance8(shape8, reduced[code])
    distance, other = min((distance8(shape8, reduced[o]), o) for o in range(256) if o != code)
    return other if distance < own else None


def main():
    args = sys.argv[1:]
    scan = '--scan' in args
    args = [a for a in args if a != '--scan']
    folder = args[0] if args else '/usr/share/consolefonts'
    points = code_points()
    fonts16 = fonts_of_height(folder, 16, ['Uni2-VGA16.psf.gz', 'FullGreek-VGA16.psf.gz'])
    fonts8 = fonts_of_height(folder, 8, ['Uni2-VGA8.psf.gz', 'FullGreek-VGA8.psf.gz'])
    rows16, rows8, reduced = [], [], []
    taken16, taken8 = set(), set()
    for code in range(256):
        for height, taken in ((16, taken16), (8, taken8)):
            shape = drawn(code, height) or (OVERRIDES16 if height == 16 else OVERRIDES8).get(code)
            if shape:
                taken.add(tuple(shape))
    blank = (0, 32, 255)
    for code, point in enumerate(points):
        if code in blank:
            rows16.append([0] * 16)
            continue
        g16 = OVERRIDES16.get(code) or drawn(code, 16) or find(fonts16, point, taken16)[0]
        if g16 is None:
            sys.exit('no 16-row glyph of its own for %d (U+%04X)' % (code, point))
        rows16.append(g16)
        taken16.add(tuple(g16))
    reductions = [reductions8(g) for g in rows16]
    for code, point in enumerate(points):
        if code in blank:
            rows8.append([0] * 8)
            continue
        fits = lambda shape, code=code: code in CHECKED8 or nearer_code(code, shape, reductions) is None
        g8 = OVERRIDES8.get(code) or drawn(code, 8) or find(fonts8, point, taken8, fits)[0]
        if g8 is None:
            g8 = shrink(rows16[code])
            reduced.append('%d' % code)
        rows8.append(g8)
        taken8.add(tuple(g8))

    # Box drawing and blocks are exact by construction; every other 8-row
    # glyph must look like its character or have been looked at.
    flagged = []
    for code in range(256):
        if code in blank or drawn(code, 8):
            continue
        other = nearer_code(code, rows8[code], reductions)
        if other is not None:
            flagged.append((code, other))
    if scan:
        for code, other in flagged:
            print('%3d nearer %3d (%d against %d pixels)%s' % (
                code, other, distance8(rows8[code], reductions[other]),
                distance8(rows8[code], reductions[code]), '' if code in CHECKED8 else '  NEW'))
        return
    new = ['%d (nearer %d)' % f for f in flagged if f[0] not in CHECKED8]
    if new:
        sys.exit('8-row glyphs nearer another code\'s shape: %s; draw them in GREEK8 or '
                 'OVERRIDES8, or look at them and list them in CHECKED8' % ', '.join(new))

    out = sys.stdout
    out.write('// Generated by tools/make_glyphs.py from the VGA console fonts of\n'
              '// console-setup-linux; do not edit. Source and licence:\n'
              '// runtime/screen/GLYPHS_LICENSE.txt.\n'
              '// One byte per glyph row, bit 7 the leftmost pixel.\n'
              '// Drawn by the script: box drawing and blocks 179-223, and %s (8x16),\n'
              '// %s (8x8).\n'
              % (', '.join(map(str, sorted(OVERRIDES16))), ', '.join(map(str, sorted(OVERRIDES8)))))
    out.write('// 8x8 glyphs reduced from the 8x16 ones: %s.\n' % (', '.join(reduced) or 'none'))
    out.write('#include "runtime/screen/font.h"\n\n')
    for name, rows, height in (('GLYPH_ROWS_8X8', rows8, 8), ('GLYPH_ROWS_8X16', rows16, 16)):
        out.write('const uint8_t %s[256 * %d] = {\n' % (name, height))
        for code, glyph in enumerate(rows):
            out.write('    ' + ', '.join('0x%02X' % b for b in glyph) + ',  // %d\n' % code)
        out.write('};\n\n')


main()
