#!/usr/bin/env python3
"""Writes a BASIC program of about N lines in the style of a hobby program
of the 1990s, for measuring how `ferix build` scales with program size:
SUBs of 20 to 50 lines (FOR and DO loops, block IFs, SELECT CASE, string
work), and a main module that calls them between GOTO labels, with short
backward GOTO loops and a GOSUB routine. With --numbered the same work is
one line-numbered main module whose routines are GOSUB subroutines.

The program prints a line per step and a checksum at its end; the
generator works the same arithmetic out itself and writes what the program
must print to --expect, so a build that runs wrong is seen, not only one
that fails.

Usage: make_scaling_program.py LINES [--seed S] [--numbered]
                                 [-o program.bas] [--expect output.txt]
"""
import argparse
import random
import sys

WORDS = ["oak", "moss", "fern", "pine", "reed", "sage", "rue", "ivy", "elm", "yew"]
LONG_LIMIT = 1000003  # the checksum is kept below this, far from LONG's edge


class Routine:
    """One routine's statements and the model of what it does: run(n, t)
    takes the main module's n% and name$ and returns the checksum's change."""

    def __init__(self):
        self.lines = []
        self.steps = []

    def run(self, n, t, total):
        """The checksum after the routine, and w$ at its PRINT."""
        w = ""
        for step in self.steps:
            total, w = step(n, t, w, total)
        return total % LONG_LIMIT, w


def for_block(rng, body, indent):
    a, b, c, d, e = rng.randint(0, 9), rng.randint(2, 7), rng.randint(1, 9), rng.randint(2, 9), rng.randint(1, 5)
    body.lines += [
        f"{indent}FOR i% = 1 TO n% + {a}",
        f"{indent}    IF i% MOD {b} = 0 THEN",
        f"{indent}        total& = total& + i% * {c}",
        f"{indent}    ELSEIF i% MOD {d} = 1 THEN",
        f"{indent}        total& = total& - {e}",
        f"{indent}    ELSE",
        f"{indent}        total& = total& + 1",
        f"{indent}    END IF",
        f"{indent}NEXT i%",
    ]

    def step(n, t, w, total):
        for i in range(1, n + a + 1):
            if i % b == 0:
                total += i * c
            elif i % d == 1:
                total -= e
            else:
                total += 1
        return total, w
    body.steps.append(step)


def string_block(rng, body, indent):
    word, k = rng.choice(WORDS), rng.randint(4, 12)
    body.lines += [
        f'{indent}w$ = t$ + "{word}"',
        f"{indent}w$ = MID$(w$, 2) + LEFT$(w$, 1)",
        f"{indent}IF LEN(w$) > {k} THEN",
        f"{indent}    total& = total& + LEN(w$)",
        f"{indent}ELSE",
        f"{indent}    total& = total& + ASC(w$)",
        f"{indent}END IF",
    ]

    def step(n, t, w, total):
        w = t + word
        w = w[1:] + w[:1]
        total += len(w) if len(w) > k else ord(w[0])
        return total, w
    body.steps.append(step)


def do_block(rng, body, indent):
    a, b = rng.randint(1, 12), rng.randint(2, 9)
    body.lines += [
        f"{indent}k% = {a}",
        f"{indent}DO WHILE k% > 0",
        f"{indent}    total& = total& + k% MOD {b}",
        f"{indent}    k% = k% - 1",
        f"{indent}LOOP",
    ]

    def step(n, t, w, total):
        for k in range(a, 0, -1):
            total += k % b
        return total, w
    body.steps.append(step)


def select_block(rng, body, indent):
    m, a, b, c = rng.randint(3, 6), rng.randint(1, 50), rng.randint(1, 50), rng.randint(1, 20)
    body.lines += [
        f"{indent}SELECT CASE n% MOD {m}",
        f"{indent}    CASE 0: total& = total& + {a}",
        f"{indent}    CASE 1, 2: total& = total& + {b}",
        f"{indent}    CASE ELSE: total& = total& - {c}",
        f"{indent}END SELECT",
    ]

    def step(n, t, w, total):
        r = n % m
        total += a if r == 0 else b if r in (1, 2) else -c
        return total, w
    body.steps.append(step)


def print_block(body, indent, name):
    body.lines.append(f'{indent}PRINT "{name}"; n%; LEFT$(w$, 3)')


BLOCKS = [for_block, string_block, do_block, select_block]


def make_routine(rng, name, size, indent):
    """Statements of about size lines (at least one block); the caller adds
    the routine's head and end."""
    body = Routine()
    body.lines.append(f'{indent}w$ = ""')
    while len(body.lines) < size - 3:
        rng.choice(BLOCKS)(rng, body, indent)
    print_block(body, indent, name)
    body.lines.append(f"{indent}total& = total& MOD {LONG_LIMIT}")
    return body


class Model:
    """What the main module's statements do, run as the program runs."""

    def __init__(self):
        self.out = []
        self.total = 0
        self.n = 3
        self.name = "alpha"
        self.count = 0
        self.tally = 0


def basic_number(v):
    return (" " if v >= 0 else "") + str(v) + " "


def generate(lines, seed, numbered):
    rng = random.Random(seed)
    routines = []
    main = []        # main module statements (labels as "Name:")
    model_steps = []  # what each step of the main module does
    used = 4 if numbered else 6
    # Routines take about 70 % of the lines, the main module the rest.
    while used < lines * 0.7:
        size = rng.randint(20, 50)
        r = make_routine(rng, f"Proc{len(routines) + 1}", size, "" if numbered else "    ")
        routines.append(r)
        used += len(r.lines) + 2
    step = 0
    while used < lines - 4:
        step += 1
        r = routines[(step - 1) % len(routines)]
        x, lim = rng.randint(1, 9), rng.randint(2, 4)
        proc = (step - 1) % len(routines) + 1
        call = f"GOSUB Proc{proc}" if numbered else rng.choice([f"CALL Proc{proc}(n%, name$)", f"Proc{proc} n%, name$"])
        part = [
            f"Step{step}:",
            call,
            f"n% = (n% * 7 + {x}) MOD 11 + 1",
            f"IF n% > 8 THEN GOTO Skip{step}",
            'name$ = MID$(name$ + "xy", 2, 6)',
            f'PRINT "step"; {step}; total&',
            f"Skip{step}:",
            "count% = count% + 1",
            "IF count% MOD 4 = 0 THEN GOSUB Tally",
            "r% = 0",
            f"Again{step}:",
            "r% = r% + 1",
            "total& = total& + r%",
            f"IF r% < {lim} THEN GOTO Again{step}",
        ]
        main += part
        used += len(part)

        def run(m, r=r, x=x, lim=lim, step=step):
            m.total, w = r.run(m.n, m.name, m.total)
            m.out.append(f"Proc{(step - 1) % len(routines) + 1}" + basic_number(m.n) + w[:3])
            m.n = (m.n * 7 + x) % 11 + 1
            if m.n <= 8:
                m.name = (m.name + "xy")[1:7]
                m.out.append("step" + basic_number(step) + basic_number(m.total))
            m.count += 1
            if m.count % 4 == 0:
                m.tally += 1
            for r_ in range(1, lim + 1):
                m.total += r_
        model_steps.append(run)

    model = Model()
    for run in model_steps:
        run(model)
    model.out.append("total" + basic_number(model.total) + basic_number(model.tally))

    # The text.
    text = []
    if numbered:
        text += ["' Generated: " + str(lines) + " lines, numbered", "DEFINT A-Z", "total& = 0: n% = 3: name$ = \"alpha\""]
        text += [s for s in main]
        text += ['PRINT "total"; total&; tally%', "END", "Tally:", "tally% = tally% + 1", "RETURN"]
        for i, r in enumerate(routines):
            text.append(f"Proc{i + 1}:")
            text += [s.replace("t$", "name$") for s in r.lines]
            text.append("RETURN")
        return number_lines(text), model.out
    text.append("' Generated: " + str(lines) + " lines")
    for i in range(len(routines)):
        text.append(f"DECLARE SUB Proc{i + 1} (n%, t$)")
    text += ["DIM SHARED total&", 'n% = 3: name$ = "alpha"']
    text += main
    text += ['PRINT "total"; total&; tally%', "END", "Tally:", "tally% = tally% + 1", "RETURN"]
    for i, r in enumerate(routines):
        text.append(f"SUB Proc{i + 1} (n%, t$)")
        text += r.lines
        text.append("END SUB")
    return text, model.out


def number_lines(text):
    """Line numbers for every line; labels become the numbers of the lines
    they name, and GOTO/GOSUB use those numbers."""
    numbers = {}
    out = []
    number = 10
    pending = []
    for s in text:
        if s.endswith(":") and " " not in s:
            pending.append(s[:-1])
            continue
        for label in pending:
            numbers[label] = number
        pending = []
        out.append((number, s))
        number += 10
    result = []
    for number, s in out:
        words = s.split(" ")
        for k, word in enumerate(words):
            if k > 0 and words[k - 1] in ("GOTO", "GOSUB") and word in numbers:
                words[k] = str(numbers[word])
        # No label may stand between SELECT CASE and its CASEs.
        result.append(" ".join(words) if s.lstrip().startswith("CASE") else f"{number} " + " ".join(words))
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("lines", type=int)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--numbered", action="store_true")
    p.add_argument("-o", "--output")
    p.add_argument("--expect")
    a = p.parse_args()
    text, expected = generate(a.lines, a.seed, a.numbered)
    body = "\r\n".join(text) + "\r\n"
    if a.output:
        with open(a.output, "w", newline="") as f:
            f.write(body)
    else:
        sys.stdout.write(body)
    if a.expect:
        with open(a.expect, "w") as f:
            f.write("\n".join(expected) + "\n")


if __name__ == "__main__":
    main()
