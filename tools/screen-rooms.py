#!/usr/bin/env python3
"""Lists the includes that break the screens' rooms, and fails if there is one.

Every screen has a room of its own on each side of the line between the core
halves and the views: Controllers/<Screen>/ (no Qt) and
App/UI/Controllers/<Screen>/ (Qt), one name on both. A screen's room, on
either side, includes no other screen's room, on either side. What more than
one screen uses is in a Common/ of its side: Controllers/Common/ and
App/UI/Common/ include no screen's room on either side, and App/UI/Common/ no
window (App/UI/Window/) either. Nothing under App/UI/ or Controllers/
includes the shell
(App/Shell/), which assembles the screens. Includes are resolved as
tools/include-loops.py resolves them. The window
(App/UI/Window/) includes neither half of any screen (Controllers/Common/ is
no screen's): the shell hands it its screens, sheets and windows.

    tools/screen-rooms.py [--root DIR]

It prints each include that breaks a rule (the including file, then the file
it includes), then their count, and exits 1 if there is one. --root checks the
tree under DIR instead of this source tree.
"""

import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
loader_info = importlib.util.spec_from_file_location("include_loops", os.path.join(HERE, "include-loops.py"))
loops = importlib.util.module_from_spec(loader_info)
loader_info.loader.exec_module(loops)

SCREENS = "App/UI/Controllers/"
WINDOW = "App/UI/Window/"
CORE_SCREENS = "Controllers/"
# The folders of the core halves that are no screen's room.
CORE_SHARED = ("Common",)
# The trees whose includes are read.
TREES = ("App/UI", "Controllers")


def screen_of(path):
    """The screen whose room, on either side, holds the file; None outside them."""
    for side in (SCREENS, CORE_SCREENS):
        if path.startswith(side):
            parts = path[len(side) :].split("/")
            if len(parts) > 1 and parts[0] not in CORE_SHARED:
                return parts[0]
    return None


def crosses_rooms(path, target):
    """One screen's room includes another's (either side of each)."""
    here, there = screen_of(path), screen_of(target)
    return here is not None and there is not None and here != there


def core_common_broken(path, target):
    """What the core halves share includes no screen."""
    return path.startswith(CORE_SCREENS + "Common/") and screen_of(target) is not None


def window_includes_screen(path, target):
    """Whether a file of the window includes a file of a screen, on either side."""
    if not path.startswith(WINDOW):
        return False
    if target.startswith(SCREENS):
        return True
    return target.startswith(CORE_SCREENS) and not target.startswith(CORE_SCREENS + "Common/")


def broken(path, target):
    if target.startswith("App/Shell/") or window_includes_screen(path, target):
        return True
    if path.startswith("App/UI/Common/"):
        return screen_of(target) is not None or target.startswith("App/UI/Window/")
    return crosses_rooms(path, target) or core_common_broken(path, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", help="the source tree to check (default: this one)")
    args = parser.parse_args()
    if args.root:
        loops.ROOT = os.path.abspath(args.root)
    found = []
    for tree in TREES:
        for path in sorted(loops.files_under(tree)):
            for _, target in loops.includes_of(path):
                if broken(path, target):
                    found.append((path, target))
    for path, target in found:
        print(path, "includes", target)
    print("App/UI and Controllers: %d includes across the rooms" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
