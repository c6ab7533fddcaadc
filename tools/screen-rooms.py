#!/usr/bin/env python3
"""Lists the includes that break the rooms of App/UI, and fails if there is one.

Under App/UI/ every screen has a room of its own, App/UI/Controllers/<Screen>/,
and App/UI/Common/ holds what more than one screen uses. A screen's room
includes no other screen's room, Common/ includes no screen and no window
(App/UI/Window/), and nothing under App/UI/ includes the shell (App/Shell/),
which assembles the screens. The window (App/UI/Window/) includes neither
half of any screen, App/UI/Controllers/<Screen>/ or Controllers/<Screen>/
(Controllers/Common/ is no screen's): the shell hands it its screens, sheets
and windows. Includes are resolved as tools/include-loops.py resolves them.

    tools/screen-rooms.py

It prints each include that breaks a rule (the including file, then the file
it includes), then their count, and exits 1 if there is one.
"""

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


def screen_of(path):
    return path[len(SCREENS):].split("/")[0] if path.startswith(SCREENS) else None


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
        return target.startswith(SCREENS) or target.startswith("App/UI/Window/")
    here, there = screen_of(path), screen_of(target)
    return here is not None and there is not None and here != there


def main():
    found = []
    for path in sorted(loops.files_under("App/UI")):
        with open(os.path.join(loops.ROOT, path), encoding="utf-8", errors="replace") as source:
            names = loops.INCLUDE.findall(source.read())
        for name in names:
            target = loops.resolve(path, name)
            if target is not None and broken(path, target):
                found.append((path, target))
    for path, target in found:
        print(path, "includes", target)
    print("App/UI: %d includes across the rooms" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
