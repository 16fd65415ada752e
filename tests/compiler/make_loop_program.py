#!/usr/bin/env python3
"""Writes a random BASIC program of FOR loops whose bodies are numeric
assignments and block IFs over scalars and array elements of every numeric
type: the loops the translator gives a fast form. Indexes run past their
arrays and INTEGER arithmetic overflows now and then; an ON ERROR handler
prints each error with its line and goes on with RESUME NEXT. After each
loop the program prints its variables, at its end every array element.

Usage: make_loop_program.py SEED [LOOPS] > program.bas
"""
import random
import sys

SCALARS = {"%": ["p%", "q%", "r%"], "&": ["m&", "n&"], "!": ["x!", "y!"], "#": ["u#", "v#"]}
# name: (suffix, bounds per dimension)
ARRAYS = {"a%": ("%", [(1, 8)]), "b&": ("&", [(0, 5), (1, 4)]), "c!": ("!", [(-3, 3)]),
          "d#": ("#", [(1, 4), (1, 3)]), "e%": ("%", [(0, 2), (0, 2), (1, 2)])}


class Program:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.lines = []

    def literal(self, suffix):
        r = self.rng
        if suffix in "!#" and r.random() < 0.4:
            return r.choice(["0.5", "2.5", "1.25", "0.1", "3.75"])
        return str(r.randint(0, 12 if r.random() < 0.8 else 300))

    def operand(self, counters, depth):
        r = self.rng
        pick = r.random()
        if pick < 0.3 and counters:
            return r.choice(counters)
        if pick < 0.55:
            return r.choice(sum(SCALARS.values(), []))
        if pick < 0.75 and depth < 2:
            return self.element(counters, depth + 1)
        return self.literal(r.choice("%&!#"))

    def element(self, counters, depth):
        name = self.rng.choice(list(ARRAYS))
        _, dims = ARRAYS[name]
        return name[:-1] + name[-1] + "(" + ", ".join(self.index(counters, depth) for _ in dims) + ")"

    def index(self, counters, depth):
        r = self.rng
        if counters and r.random() < 0.7:
            base = r.choice(counters)
            return base if r.random() < 0.6 else f"{base} {r.choice('+-')} {r.randint(1, 3)}"
        return str(r.randint(-1, 6)) if depth < 3 else "1"

    def expression(self, counters, depth=0):
        r = self.rng
        if depth >= 2 or r.random() < 0.35:
            return self.operand(counters, depth)
        op = r.choice(["+", "-", "*", "*", "\\", "MOD", "/"])
        left = self.expression(counters, depth + 1)
        if op in ("\\", "MOD", "/"):
            right = str(r.randint(1, 7))  # never a zero divisor: 11 would end the program
        else:
            right = self.expression(counters, depth + 1)
        return f"({left} {op} {right})" if depth else f"{left} {op} {right}"

    def condition(self, counters):
        r = self.rng
        return f"{self.expression(counters, 1)} {r.choice(['<', '>', '=', '<>', '<=', '>='])} {self.expression(counters, 1)}"

    def target(self, counters):
        if self.rng.random() < 0.5:
            return self.element(counters, 1)
        return self.rng.choice(sum(SCALARS.values(), []))

    def body(self, counters, indent, depth=0):
        r = self.rng
        for _ in range(r.randint(1, 4)):
            if depth < 2 and r.random() < 0.25:
                self.lines.append(f"{indent}IF {self.condition(counters)} THEN")
                self.body(counters, indent + "    ", depth + 1)
                if r.random() < 0.5:
                    self.lines.append(f"{indent}ELSEIF {self.condition(counters)} THEN")
                    self.body(counters, indent + "    ", depth + 1)
                if r.random() < 0.6:
                    self.lines.append(f"{indent}ELSE")
                    self.body(counters, indent + "    ", depth + 1)
                self.lines.append(f"{indent}END IF")
            else:
                self.lines.append(f"{indent}{self.target(counters)} = {self.expression(counters)}")

    def loop(self, k):
        r = self.rng
        kind = r.choice(["%", "%", "&", "!", "#"])
        counter = {"%": "i%", "&": "j&", "!": "s!", "#": "t#"}[kind]
        if kind in "%&":
            start, end = r.randint(-2, 4), r.randint(-1, 9)
            step = r.choice(["", "", " STEP 2", " STEP -1", " STEP 3", " STEP -2"])
            if step in (" STEP -1", " STEP -2"):
                start, end = end, start
            if r.random() < 0.2:
                # At the edge of the counter's type, where NEXT overflows
                # on the pass that ends the loop or one before it.
                top = 32767 if kind == "%" else 2147483647
                if r.random() < 0.5:
                    start, end = top - r.randint(0, 6), top - r.randint(0, 2)
                    step = r.choice(["", " STEP 2", " STEP 3"])
                else:
                    start, end = -top - 1 + r.randint(0, 6), -top - 1 + r.randint(0, 2)
                    step = r.choice([" STEP -1", " STEP -2"])
        else:
            start, end = r.choice(["0", "-1", "0.5"]), r.choice(["2", "3.5", "1"])
            step = r.choice([" STEP .25", " STEP .5", "", " STEP .1"])
        counters = [counter]
        if r.random() < 0.3:
            # An outer loop: only the inner one is simple enough.
            self.lines.append(f"FOR w% = 1 TO {r.randint(1, 3)}")
            counters.append("w%")
            self.lines.append(f"    FOR {counter} = {start} TO {end}{step}")
            self.body(counters, "        ")
            self.lines.append(f"    NEXT {counter}")
            self.lines.append("NEXT w%")
        else:
            self.lines.append(f"FOR {counter} = {start} TO {end}{step}")
            self.body(counters, "    ")
            self.lines.append(f"NEXT {counter}")
        names = sum(SCALARS.values(), []) + [counter]
        self.lines.append(f'PRINT "loop {k}:"; ' + "; ".join(names))

    def write(self, loops):
        self.lines.append("' Random FOR loops (tests/compiler/make_loop_program.py)")
        for name, (_, dims) in ARRAYS.items():
            bounds = ", ".join(f"{lo} TO {hi}" for lo, hi in dims)
            self.lines.append(f"DIM {name}({bounds})")
        self.lines.append("ON ERROR GOTO trap")
        for k in range(1, loops + 1):
            self.loop(k)
        for name, (_, dims) in ARRAYS.items():
            idx = [f"k{d}" for d in range(len(dims))]
            for d, (lo, hi) in enumerate(dims):
                self.lines.append(f"{'    ' * d}FOR {idx[d]} = {lo} TO {hi}")
            self.lines.append(f"{'    ' * len(dims)}PRINT {name}({', '.join(idx)});")
            for d in reversed(range(len(dims))):
                self.lines.append(f"{'    ' * d}NEXT")
            self.lines.append("PRINT")
        self.lines += ["END", "trap:", 'PRINT "error"; ERR; "in line"; ERL', "RESUME NEXT"]
        return "\n".join(self.lines) + "\n"


if __name__ == "__main__":
    seed = int(sys.argv[1])
    loops = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    sys.stdout.write(Program(seed).write(loops))
