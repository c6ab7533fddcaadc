#!/usr/bin/env python3
"""Lists the include loops of the source tree, and fails if there is one.

A unit is a header and its source file together (Foo.h and Foo.cpp); a unit
depends on every unit whose header one of its files includes with quotes. A
loop is a set of two or more units that reach each other through those
includes (a strongly connected part of the graph). Includes are resolved as
the compiler finds them: beside the including file first, then from the
build's include roots.

    tools/include-loops.py [--units] [TREE ...]     (default: App Core)

It prints each loop with its size and its units, then one line per tree
with the number of loops and of units in them, and exits 1 if any tree has
a loop. --units prints every unit of a loop (otherwise the first twelve).
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The include roots of the build, in the order the targets name them.
INCLUDE_ROOTS = ["Core"] + ["Core/Floor%d" % floor for floor in range(6)] + ["App", ".", "Libs/Graph3D/Sources", "tools/pedal-sim/JackPortGuard"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".mm", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit_of(path):
    """The unit a file belongs to: its path without the suffix."""
    return os.path.splitext(path)[0]


def files_under(tree):
    for base, dirs, files in os.walk(os.path.join(ROOT, tree)):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def resolve(including, name):
    for base in [os.path.dirname(including)] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def graph_of(tree):
    edges = {}
    for path in files_under(tree):
        unit = unit_of(path)
        edges.setdefault(unit, set())
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for name in INCLUDE.findall(text):
            target = resolve(path, name)
            if target is None:
                continue
            other = unit_of(target)
            # Only units of the same tree: a loop through another tree is that
            # tree's to report, and the floors keep the trees apart.
            if other != unit and other.startswith(tree.rstrip("/") + "/"):
                edges[unit].add(other)
    return edges


def loops_of(edges):
    """The strongly connected parts of two or more units (Tarjan, without recursion)."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    found = []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in edges:
                    continue
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    found.append(sorted(part))
    return sorted(found, key=lambda part: (-len(part), part))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("trees", nargs="*", default=["App", "Core"])
    parser.add_argument("--units", action="store_true", help="print every unit of each loop")
    args = parser.parse_args()
    failed = False
    summary = []
    for tree in args.trees:
        loops = loops_of(graph_of(tree))
        for part in loops:
            shown = part if args.units else part[:12]
            more = "" if len(shown) == len(part) else f" ... and {len(part) - len(shown)} more"
            print(f"{tree}: a loop of {len(part)} units: " + ", ".join(shown) + more)
        units = sum(len(part) for part in loops)
        summary.append(f"{tree}: {len(loops)} include loops, {units} units in them")
        failed = failed or bool(loops)
    print("\n".join(summary))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
