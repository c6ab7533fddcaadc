#!/usr/bin/env python3
"""Lists the list items of the tree's Markdown pages that run into the line
before them, and fails if there is one.

A bullet whose line break was lost stands at the end of the text before it,
`... from the registry.- Where the later ...`, and a rendered page then shows
it and every item after it as one long item. So a bullet marker (-, * or +
and a blank) straight after the end of a sentence or clause (. ! ? : ; or a
closing bracket), with or without blanks between, is a fault wherever it
stands in a line: in a paragraph, an item or a table cell. Fenced code blocks
and code spans are not read.

The pages read are the tracked `.md` files (git ls-files); outside a git
work tree, every `.md` file under the root but those in hidden folders and
build trees (folders whose name starts with "build").

    tools/markdown-lists.py [--root DIR]

It prints each fault (the file, its line and the text around it), then their
count, and exits 1 if there is one. --root checks the tree under DIR instead
of this source tree.
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)*?\1")
# The end of a sentence or clause, then a bullet marker and the item's first character.
JOINED = re.compile(r"[.!?:;)\]]\s*[-*+][ \t]+\S")


def tracked_pages():
    """The tracked .md files relative to ROOT; None outside a git work tree rooted there."""
    try:
        top = subprocess.run(["git", "-C", ROOT, "rev-parse", "--show-toplevel"], capture_output=True, text=True)
        if top.returncode != 0 or os.path.realpath(top.stdout.strip()) != os.path.realpath(ROOT):
            return None
        listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--", "*.md"], capture_output=True, text=True,
                                check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return sorted(path for path in listed.stdout.split("\0") if path)


def pages_under_root():
    for base, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def faults_in(path):
    """(line, text) of each list item in the page that runs into the text before it."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as page:
        lines = page.read().split("\n")
    found = []
    fence = None
    for number, line in enumerate(lines, 1):
        opening = FENCE.match(line)
        if fence:
            # A fence closes with a run of its own character at least as long, and nothing after it.
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence) \
                    and not line[opening.end():].strip():
                fence = None
            continue
        if opening:
            fence = opening.group(1)
            continue
        # A code span keeps its place as a word, so that `name`.- still shows.
        text = CODE_SPAN.sub(lambda span: "x" * len(span.group(0)), line)
        for match in JOINED.finditer(text):
            start = max(0, match.start() - 30)
            found.append((number, line[start:match.end() + 30].strip()))
    return found


def main():
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", help="the source tree to check (default: this one)")
    args = parser.parse_args()
    if args.root:
        ROOT = os.path.abspath(args.root)
    pages = tracked_pages()
    if pages is None:
        pages = list(pages_under_root())
    count = 0
    for path in pages:
        if not os.path.isfile(os.path.join(ROOT, path)):
            continue
        for line, text in faults_in(path):
            print(f"{path}:{line}: a list item runs into the text before it: \"{text}\"")
            count += 1
    print(f"{len(pages)} pages: {count} list items that run into the text before them")
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
