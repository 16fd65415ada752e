#!/usr/bin/env python3
"""Checks tools/deps.sh against the commands the project's scripts call.

Every command word of tools/check, tools/play, tools/deps.sh, the test
scripts and the commands the C++ tests start must be a shell builtin, a
function of the scripts, a program the build makes, or a program of a
Debian package that tools/deps.sh lists for the tests or that every
Debian system has (priority "required", as a minimal debootstrap gives).
A script may also call a command it looks for first with `command -v`, to
do without it (clang for libFuzzer, gdb for one figure).

Usage: deps_list_check.py SOURCE_DIR BUILD_DIR
"""
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys

SOURCE, BUILD = sys.argv[1], sys.argv[2]

# Commands run for the build by CMake, CPack and ferix, not by a script.
BUILD_TOOLS = ["cmake", "ctest", "cpack", "g++", "make", "file", "dpkg-shlibdeps", "dpkg-deb"]

# Words before a command that leave the next word in command position.
PREFIXES = {"if", "then", "do", "else", "elif", "while", "until", "!", "time", "exec", "nice", "nohup",
            "timeout", "env", "setsid", "command", "builtin", "xvfb-run", "stdbuf", "flock", "chroot"}
SEPARATORS = {";", "|", "||", "&", "&&", "(", ")", "{", "}", ";;", "|&", "\n"}


def strip_heredocs(text):
    """The script without its comment lines and the bodies of its
    here-documents (BASIC programs, data)."""
    out, terminator = [], None
    for line in text.split("\n"):
        if terminator is None and line.lstrip().startswith("#"):
            continue
        if terminator is not None:
            if line.strip() == terminator:
                terminator = None
            continue
        out.append(line)
        m = re.search(r"<<-?\s*['\"]?([A-Za-z_][A-Za-z0-9_]*)['\"]?", line)
        if m and "<<<" not in line:
            terminator = m.group(1)
    return "\n".join(out)


def lift_substitutions(text):
    """The text with each $(...) and `...` replaced by a plain word, and the
    texts that were inside them."""
    out, inner, i, single, double = [], [], 0, False, False
    while i < len(text):
        c = text[i]
        if c == "\\" and not single:  # an escaped character: no quote, no substitution
            out.append(text[i:i + 2])
            i += 2
            continue
        if c == "'" and not double:
            single = not single
        elif c == '"' and not single:
            double = not double
        elif not single and text.startswith("$(", i) and not text.startswith("$((", i) and text[i - 1:i] != "\\":
            depth, j = 1, i + 2
            while j < len(text) and depth:
                depth += {"(": 1, ")": -1}.get(text[j], 0)
                j += 1
            inner.append(text[i + 2:j - 1])
            out.append("$S")
            i = j
            continue
        elif not single and c == "`":
            j = text.find("`", i + 1)
            if j < 0:
                j = len(text)
            inner.append(text[i + 1:j])
            out.append("$S")
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out), inner


def command_words(text):
    """Words in command position in a piece of shell text."""
    text = re.sub(r"\$?\(\((?:[^()]|\([^()]*\))*\)\)", " ", text)  # arithmetic: (( )), $(( ))
    text = re.sub(r"\$\{[^}]*\}", "$V", text)  # ${...}: no braces of a group
    text = re.sub(r"[0-9]*[<>]&[0-9-]+|&>>?", " ", text)  # 2>&1, &>: no background &
    text, inner = lift_substitutions(text)
    text = re.sub(r"[0-9]*(?:>>?|<)\s*(?:\"[^\"]*\"|[^\s;|&()]+)", " ", text)  # redirections
    words = []
    for piece in inner:
        words += command_words(piece)
    lexer = shlex.shlex(text, posix=True, punctuation_chars=";&|(){}")
    lexer.whitespace = " \t\r"
    lexer.wordchars += "$-./=:+%@,[]*?~^!"
    lexer.commenters = "#"
    try:
        tokens = list(lexer)
    except ValueError:  # a quote the simple lexer cannot follow: line by line
        lines = text.split("\n")
        if len(lines) == 1:
            return words
        for line in lines:
            words += command_words(line)
        return words
    position, after_option_taker = True, False
    depth, pattern_start, i = 0, len(words), 0
    while i < len(tokens):
        token = tokens[i]
        i += 1
        if token == "":
            continue
        if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*\+?=", token) and i < len(tokens) and tokens[i] == "(":
            # An array assignment: its elements are no commands.
            while i < len(tokens) and tokens[i] != ")":
                i += 1
            i += 1
            continue
        if token in ("\n", ";;", ";&", ";;&"):
            pattern_start = len(words)
        if set(token) <= set(";&|(){}\n"):
            if token == "(":
                depth += 1
            elif token == ")":
                if depth == 0:
                    del words[pattern_start:]  # a case pattern
                else:
                    depth -= 1
            position = True
            continue
        if not position:
            continue
        if token == "in" or re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=.*", token, re.S):
            continue  # an assignment before the command
        if after_option_taker and re.fullmatch(r"-.*|[0-9.]+[smh]?", token):
            continue
        words.append(token)
        after_option_taker = token in ("timeout", "nice", "flock", "chroot", "env", "stdbuf")
        position = token in PREFIXES
    return words


def functions_of(text):
    return set(re.findall(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_-]*)\s*\(\)", text, re.M))


def optional_commands(text):
    return set(re.findall(r"command -v ([A-Za-z0-9_.+-]+)", text))


def deps_list():
    result = subprocess.run([os.path.join(SOURCE, "tools/deps.sh"), "list", "test"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("tools/deps.sh list test failed: " + result.stderr)
    return set(result.stdout.split())


def installed_packages():
    """Each installed package's priority and the packages it depends on."""
    r = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Priority}\t${Pre-Depends}, ${Depends}\n"],
                       capture_output=True, text=True)
    packages = {}
    for line in r.stdout.splitlines():
        name, priority, depends = (line.split("\t") + ["", ""])[:3]
        needs = {item.strip().split(" ")[0].split(":")[0] for item in re.split(r"[,|]", depends)}
        packages[name] = (priority, needs - {""})
    return packages


def with_dependencies(packages, installed):
    """The packages and, among the installed ones, all they depend on."""
    seen, todo = set(), list(packages)
    while todo:
        package = todo.pop()
        if package not in seen:
            seen.add(package)
            todo += installed.get(package, ("", set()))[1]
    return seen


def packages_of(paths):
    """The package that installed each path (or its /usr-merged twin), by path."""
    candidates = {}
    for path in paths:
        forms = {path, os.path.realpath(path)}
        for p in list(forms):
            for a, b in (("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/")):
                if p.startswith(a):
                    forms.add(b + p[len(a):])
                elif p.startswith(b):
                    forms.add(a + p[len(b):])
        candidates[path] = forms
    every = sorted(set().union(*candidates.values())) if candidates else []
    r = subprocess.run(["dpkg-query", "-S"] + every, capture_output=True, text=True)
    owner = {}
    for line in r.stdout.splitlines():
        if line.startswith("diversion") or ": " not in line:
            continue
        package, path = line.split(": ", 1)
        owner[path.strip()] = package.split(",")[0].split(":")[0].strip()
    return {path: next((owner[f] for f in forms if f in owner), None) for path, forms in candidates.items()}


def shell_kinds(words):
    """What bash takes each word for: builtin, keyword, file or nothing."""
    script = 'for w; do printf "%s\\t%s\\n" "$w" "$(type -t "$w")"; done'
    r = subprocess.run(["bash", "-c", script, "_"] + words, capture_output=True, text=True)
    return dict((line.split("\t") + [""])[:2] for line in r.stdout.splitlines())


def main():
    scripts = [os.path.join(SOURCE, p) for p in ("tools/check", "tools/play", "tools/deps.sh")]
    scripts += sorted(glob.glob(os.path.join(SOURCE, "tests/**/*.sh"), recursive=True))
    measuring = sorted(set(glob.glob(os.path.join(SOURCE, "tools/*.sh"))) - set(scripts))
    texts = {path: open(path, encoding="utf-8", errors="replace").read() for path in scripts + measuring}
    functions = set()
    for text in texts.values():
        functions |= functions_of(text)

    called = {}  # command -> first file that calls it
    for path, text in texts.items():
        optional = optional_commands(text)
        for word in command_words(strip_heredocs(text)):
            if word in optional:
                continue
            called.setdefault(word, os.path.relpath(path, SOURCE))
    # Commands the C++ tests and benchmarks start.
    for path in glob.glob(os.path.join(SOURCE, "tests/**/*.[ch]*"), recursive=True) + \
            glob.glob(os.path.join(SOURCE, "bench/*.cpp")):
        text = open(path, encoding="utf-8", errors="replace").read()
        for m in re.finditer(r'(?:system|popen)\(\s*(?:std::string\()?"([^" ]+)', text):
            called.setdefault(m.group(1), os.path.relpath(path, SOURCE))
        for m in re.finditer(r'(?:posix_spawnp\([^,]*,|platform_child_start\()\s*"([^"]+)"', text):
            called.setdefault(m.group(1), os.path.relpath(path, SOURCE))
    for tool in BUILD_TOOLS:
        called.setdefault(tool, "the build (CMake, CPack, ferix)")

    installed = installed_packages()
    listed = with_dependencies(deps_list(), installed)
    words = [w for w in sorted(called) if re.fullmatch(r"[A-Za-z0-9_.+/-]+", w) and not w.startswith(("$", "-", "."))]
    kinds = shell_kinds(words)
    problems, paths = [], {}
    for word in words:
        if word in functions or kinds.get(word) in ("builtin", "keyword"):
            continue
        if "/" in word and not word.startswith("/"):
            continue  # a project script or a built program, by its path
        base = os.path.basename(word)
        if os.path.exists(os.path.join(BUILD, base)) or os.path.exists(os.path.join(SOURCE, "tools", base)):
            continue
        # Only the system's own folders: a pyenv or /usr/local program is no package.
        path = word if word.startswith("/") else shutil.which(word, path="/usr/sbin:/usr/bin:/sbin:/bin")
        if path:
            paths[word] = path
        else:
            problems.append(f"{called[word]}: calls '{word}', which is not installed here, so its package is unknown")
    owners = packages_of(list(paths.values()))
    for word, path in paths.items():
        package = owners[path]
        if package is None:
            problems.append(f"{called[word]}: calls '{word}' ({path}), which no Debian package provides")
        elif package not in listed and installed.get(package, ("", set()))[0] != "required":
            problems.append(f"{called[word]}: calls '{word}' from the Debian package {package}, "
                            "which tools/deps.sh does not list for the tests")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(called)} commands checked; tools/deps.sh lists what they need")
    return 0


sys.exit(main())
