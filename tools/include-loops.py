#!/usr/bin/env python3
"""Lists the include loops of the source tree and the engine's includes that
climb its floors, and fails if there is one.

A unit is a header and its source file together (Foo.h and Foo.cpp); a unit
depends on every unit whose header one of its files includes. A loop is a set
of two or more units that reach each other through those includes (a strongly
connected part of the graph). Includes are resolved as the compiler finds
them: a quoted one beside the including file first, then, quoted or in angle
brackets, from the include roots the file's target sees.

The engine (Core/) stands on floors, and a file includes nothing that stands
on a floor above its own, however the include is written (by name from an
include root, or by a path relative to the file that climbs out of its
floor's folder). The floors are read from Core's folders, by one rule
(`floors` below): a folder right under Core/ whose name holds a number (the
first run of digits in it: "Floor3", "3-Models") is the floor of that number
and that floor's include root; what of Core/ is in no numbered folder is the
top floor, one above the highest numbered one, whose include root is Core/
itself. A file on floor N sees the roots of floors N, N-1, ..., 0, in that
order; a file outside Core/ is above every floor, and a file of Core/ that
includes one outside Core/ climbs above them all.

    tools/include-loops.py [--units] [--root DIR] [TREE ...]
        (default: every tree: App Controllers Core Libs/Graph3D tools)

It prints each loop with its size and its units, and each include that climbs
a floor (the including file and its floor, then the file it includes and its
floor); then one line per tree with the number of loops and of units in them,
and for a tree that holds files of Core/ the number of includes that climb; it
exits 1 if any tree has a loop or a climbing include. --units prints every
unit of a loop (otherwise the first twelve); --root checks the tree under DIR
instead of this source tree.
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ["App", "Controllers", "Core", "Libs/Graph3D", "tools"]
CORE = "Core"
# The include roots of the build outside the engine, after the engine's own
# (the top floor's, then the numbered floors' from the lowest up).
OTHER_ROOTS = ["App", ".", "Libs/Graph3D/Sources", "tools/pedal-sim/JackPortGuard"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".mm", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Either form: the opening mark, then the name.
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
FLOOR_NUMBER = re.compile(r"\d+")
_floors = {}


def floors():
    """The engine's floors, lowest first: (number, include root) for each.

    The one place that reads the floors from the folders (see the module's
    text): a folder right under Core/ whose name holds a number is that
    floor; the rest of Core/ is the top floor, one above the highest, rooted
    at Core/ itself when any source stands there.
    """
    if ROOT not in _floors:
        numbered = []
        unnumbered = False
        core = os.path.join(ROOT, CORE)
        for name in sorted(os.listdir(core)) if os.path.isdir(core) else []:
            path = os.path.join(core, name)
            number = FLOOR_NUMBER.search(name)
            if os.path.isdir(path) and number:
                numbered.append((int(number.group()), CORE + "/" + name))
            elif name.endswith(SOURCE_SUFFIXES) or (os.path.isdir(path) and not name.startswith(".")):
                unnumbered = True
        numbered.sort()
        if unnumbered:
            numbered.append((numbered[-1][0] + 1 if numbered else 0, CORE))
        _floors[ROOT] = numbered
    return _floors[ROOT]


def floor_of(path):
    """The floor a file of the repository stands on; None outside Core/."""
    if not path.startswith(CORE + "/"):
        return None
    found = None
    for number, root in floors():
        if root == CORE:
            found = number if found is None else found
        elif path.startswith(root + "/"):
            return number
    return found


def roots_of(path):
    """The include roots the target of a file sees, in the compiler's order."""
    floor = floor_of(path)
    engine = [root for _, root in floors()]
    if floor is None:
        return ([CORE] if CORE in engine else []) + [root for root in engine if root != CORE] + OTHER_ROOTS
    return [root for number, root in reversed(floors()) if number <= floor]


def unit_of(path):
    """The unit a file belongs to: its path without the suffix."""
    return os.path.splitext(path)[0]


def files_under(tree):
    for base, dirs, files in os.walk(os.path.join(ROOT, tree)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def find(base, name):
    candidate = os.path.normpath(os.path.join(base, name))
    return candidate if os.path.isfile(os.path.join(ROOT, candidate)) else None


def resolve(including, name, quoted=True):
    """The file of the repository an include names, as the compiler finds it.

    A name the file's own roots do not find is looked up in every root, so
    that an include only a higher floor's root would find is still told.
    """
    bases = ([os.path.dirname(including)] if quoted else []) + roots_of(including)
    for base in bases:
        found = find(base, name)
        if found:
            return found
    for base in roots_of("") if floor_of(including) is not None else []:
        found = find(base, name)
        if found:
            return found
    return None


def includes_of(path):
    """(name, resolved file) for each include of a file that names a file of the repository."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
        text = source.read()
    found = []
    for mark, name in ANY_INCLUDE.findall(text):
        target = resolve(path, name, quoted=mark == '"')
        if target is not None:
            found.append((name, target))
    return found


def floor_name(floor):
    return "outside the engine" if floor is None else "floor %d" % floor


def climbs_of(tree):
    """The includes of the tree's files of Core/ whose file stands on a higher floor (or outside Core/)."""
    found = []
    for path in files_under(tree):
        here = floor_of(path)
        if here is None:
            continue
        for name, target in includes_of(path):
            there = floor_of(target)
            if there is None or there > here:
                found.append((path, here, name, target, there))
    return found


def graph_of(tree):
    edges = {}
    for path in files_under(tree):
        unit = unit_of(path)
        edges.setdefault(unit, set())
        for _, target in includes_of(path):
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
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("trees", nargs="*", default=TREES)
    parser.add_argument("--units", action="store_true", help="print every unit of each loop")
    parser.add_argument("--root", help="the source tree to check (default: this one)")
    args = parser.parse_args()
    if args.root:
        ROOT = os.path.abspath(args.root)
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
        if any(floor_of(path) is not None for path in files_under(tree)):
            climbs = climbs_of(tree)
            for path, here, name, target, there in climbs:
                print(f'{tree}: {path} ({floor_name(here)}) includes "{name}": {target} ({floor_name(there)})')
            summary.append(f"{tree}: {len(climbs)} includes of a higher floor")
            failed = failed or bool(climbs)
    print("\n".join(summary))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
