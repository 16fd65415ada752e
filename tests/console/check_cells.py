#!/usr/bin/env python3
"""Compares a terminal's screen, as tmux captures it with its colours
(capture-pane -p -e -N), with the cells of a PC text page: one line per
cell, "code attribute" as SCREEN(r, c) and SCREEN(r, c, 1) give them.

A PC attribute is foreground (bits 0-3, 8-15 bright), background (bits
4-6) and blink (bit 7). The terminal shows the foreground in its own
colour order, bright as its bright colour or as bold; blink as blinking
or, where it has none, as a bright background. The characters are code
page 437's glyphs, the 32 control codes and 127 as their symbols.

Usage: check_cells.py cells_file capture_file columns rows [blink|bright]
(blink or bright: how the terminal must show blinking; either when not
given).
Exit 0 when every cell matches; otherwise prints the first differences."""
import re
import sys

CONTROL_GLYPHS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
# PC colour number (0-7) to the terminal's (ANSI) colour number.
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def glyph(code):
    if code < 32:
        return chr(CONTROL_GLYPHS[code])
    if code == 127:
        return "\u2302"
    return bytes([code]).decode("cp437")


def expected_cells(path):
    cells = []
    with open(path) as f:
        for line in f:
            code, attribute = (int(x) for x in line.split())
            cells.append((glyph(code), attribute & 15, (attribute >> 4) & 7, bool(attribute & 0x80)))
    return cells


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def shown_cells(path, columns, rows):
    """Each cell: (character, fg, bg, bold, blink) with fg and bg the
    terminal's colour numbers (0-15, 8-15 bright; -1 the default)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    cells = []
    # tmux sends only what changes from cell to cell, across lines too.
    fg, bg, bold, blink = -1, -1, False, False
    for line in lines[:rows]:
        row = []
        at = 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                numbers = [int(n) if n else 0 for n in m.group(1).split(";")]
                i = 0
                while i < len(numbers):
                    n = numbers[i]
                    if n == 0:
                        fg, bg, bold, blink = -1, -1, False, False
                    elif n == 1:
                        bold = True
                    elif n == 5:
                        blink = True
                    elif n == 22:
                        bold = False
                    elif n == 25:
                        blink = False
                    elif 30 <= n <= 37:
                        fg = n - 30
                    elif 90 <= n <= 97:
                        fg = n - 90 + 8
                    elif n == 39:
                        fg = -1
                    elif 40 <= n <= 47:
                        bg = n - 40
                    elif 100 <= n <= 107:
                        bg = n - 100 + 8
                    elif n == 49:
                        bg = -1
                    elif n in (38, 48) and i + 2 < len(numbers) and numbers[i + 1] == 5:
                        if n == 38:
                            fg = numbers[i + 2]
                        else:
                            bg = numbers[i + 2]
                        i += 2
                    i += 1
                at = m.end()
                continue
            row.append((line[at], fg, bg, bold, blink))
            at += 1
        row += [(" ", -1, -1, False, False)] * (columns - len(row))
        cells += row[:columns]
    return cells


def matches(want, got, blink_as):
    char, fg, bg, blinking = want
    g_char, g_fg, g_bg, g_bold, g_blink = got
    if g_char != char:
        return False
    if g_fg < 0 or g_bg < 0:
        return False
    if g_fg % 8 != PC_TO_ANSI[fg & 7]:
        return False
    if (g_fg >= 8 or g_bold) != bool(fg & 8):
        return False
    if g_bg % 8 != PC_TO_ANSI[bg]:
        return False
    shown_blink = g_blink or (g_bg >= 8 and not g_blink)
    if blinking != shown_blink:
        return False
    if blinking and blink_as == "blink" and not g_blink:
        return False
    if blinking and blink_as == "bright" and g_blink:
        return False
    return not (g_blink and g_bg >= 8)


def main():
    cells_file, capture_file, columns, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    blink_as = sys.argv[5] if len(sys.argv) > 5 else "either"
    want = expected_cells(cells_file)
    got = shown_cells(capture_file, columns, rows)
    if len(want) != columns * rows or len(got) != columns * rows:
        print(f"cells: {len(want)} on the page, {len(got)} on the screen, not {columns * rows}")
        return 1
    wrong = [i for i in range(len(want)) if not matches(want[i], got[i], blink_as)]
    for i in wrong[:8]:
        print(f"row {i // columns + 1} column {i % columns + 1}: page {want[i]!r}, screen {got[i]!r}")
    if wrong:
        print(f"{len(wrong)} cells differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
