#!/usr/bin/env python3
"""Checks a man page made from the reference: groff and man render it without
a warning, and the rendered page shows every chapter and entry heading of the
markdown.

usage: check_man.py PAGE REFERENCE.md
Exit 77 (skipped) when groff or man is missing, except in CI, where that fails.
"""

import os
import re
import shutil
import subprocess
import sys


def tools_missing():
    return [t for t in ("groff", "man") if shutil.which(t) is None]


def run(cmd, **env):
    return subprocess.run(cmd, capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80", **env))


def render_warnings(page):
    """Everything groff or man printed on standard error, per command."""
    found = []
    commands = [(["groff", "-man", "-ww", "-z", page], {})]
    commands += [(["groff", "-man", "-ww", "-z", "-T" + dev, page], {}) for dev in ("ascii", "utf8")]
    commands += [(["man", "-l", page], {"LC_ALL": loc}) for loc in ("C", "C.UTF-8")]
    for cmd, env in commands:
        r = run(cmd, **env)
        if r.returncode != 0 or r.stderr.strip():
            found.append("%s %s: exit %d\n%s" % (" ".join(cmd), env, r.returncode, r.stderr))
    return found


def rendered(page, locale="C.UTF-8"):
    return run(["man", "-l", page], LC_ALL=locale).stdout


def headings(markdown):
    """Plain text of the ## and ### headings."""
    return [re.sub(r"[`*]", "", m.group(1)).strip()
            for m in re.finditer(r"^#{2,3}\s+(.*?)\s*$", markdown, re.M)]


def missing_headings(text, markdown):
    """Headings of which no rendered line holds all the words, in order."""
    lines = text.split("\n")
    missing = []
    for h in headings(markdown):
        words = [w for w in h.split() if w.isascii()]
        pattern = re.compile(r".*?".join(map(re.escape, words)), re.I)
        if not any(pattern.search(line) for line in lines):
            missing.append(h)
    return missing


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    missing = tools_missing()
    if missing:
        print("man page check: missing %s" % ", ".join(missing))
        return 1 if os.environ.get("CI") else 77
    page, reference = argv[1], argv[2]
    with open(reference, encoding="utf-8") as f:
        markdown = f.read()
    problems = render_warnings(page)
    problems += ["heading not in the page: " + h for h in missing_headings(rendered(page), markdown)]
    for p in problems:
        print(p)
    print("%s: %d headings, %d problems" % (page, len(headings(markdown)), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
