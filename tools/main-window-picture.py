#!/usr/bin/env python3
"""Makes the picture of the main window that the top README shows, from the
real program: `orvel` of a build tree beside simulated pedals.

Starts a virtual display of its own (Xvfb, Mesa's software renderer), a JACK
server of its own (dummy driver) with pedal-sim presenting the pedals, and
`orvel` with settings, data and runtime folders of its own that tell it to use
JACK and give its window a frame; once every pedal is connected and the
pedals' slot reads are over (the settle time), it takes the window as the X
server shows it (ffmpeg's x11grab), scales it to the width asked for and
writes it as a PNG of at most 256 colours. Nothing of the user's own settings,
data, display or JACK server is used or changed.

    tools/main-window-picture.py                     # doc/main-window.png from build/rel
    tools/main-window-picture.py --build build/release --out /tmp/window.png

It needs what it starts: `cmake --build build/rel --target orvel pedal-sim`,
and Debian's xvfb, jackd2, ffmpeg and xdotool (x11-utils for xwininfo).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from children import Reader, private_environment, start, start_display, start_jack_and_pedals, stop  # noqa: E402

# Three pedals of both protocols, each at a firmware it supports: a compact
# JSON-protocol pedal, a byte-opcode one and a JQ.
PEDALS = ["Osmuth:00:0300", "Parrow:00:0300", "Cendral JQ:00:0300"]
PROGRAMS = {"Xvfb": "xvfb", "jackd": "jackd2", "ffmpeg": "ffmpeg", "xdotool": "xdotool", "xwininfo": "x11-utils"}


def window_of(pid, display_env):
    """(x, y, width, height) of the process's main window, as the X server has it."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", "^Orvel$"],
                           env=display_env, capture_output=True, text=True, timeout=60)
    ids = [line for line in found.stdout.split() if line.isdigit()]
    if not ids:
        raise RuntimeError("no window of orvel's on the display: " + found.stderr)
    info = subprocess.run(["xwininfo", "-id", ids[0]], env=display_env, capture_output=True, text=True,
                          check=True).stdout

    def number(label):
        return int(re.search(label + r":\s+(-?\d+)", info).group(1))

    return (number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"))


def grab(display_env, frame, width, out, work):
    x, y, w, h = frame
    shown = os.path.join(work, "window.png")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                    "-video_size", f"{w}x{h}", "-i", f"{display_env['DISPLAY']}+{x},{y}", "-frames:v", "1", shown],
                   env=display_env, check=True, timeout=120)
    # The palette is made of the picture itself; no dithering keeps flat panels flat (and small).
    filters = (f"scale={width}:-2:flags=lanczos,split[a][b];[a]palettegen=max_colors=256:stats_mode=full[p];"
               "[b][p]paletteuse=dither=none")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", shown, "-filter_complex", filters,
                    "-compression_level", "100", out], check=True, timeout=120)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "rel"),
                        help="the build tree (default build/rel of this source tree)")
    parser.add_argument("--out", default=os.path.join(ROOT, "doc", "main-window.png"),
                        help="the PNG written (default doc/main-window.png)")
    parser.add_argument("--size", default="1440x860", help="the window's frame, WIDTHxHEIGHT (default 1440x860)")
    parser.add_argument("--width", type=int, default=1200, help="the picture's width (default 1200)")
    parser.add_argument("--settle", type=float, default=25.0, help="seconds after the pedals are connected")
    parser.add_argument("pedals", nargs="*", default=PEDALS, help="pedal-sim's pedals (MODEL:ID:VERSION)")
    args = parser.parse_args()
    orvel = os.path.join(args.build, "App", "orvel")
    sim = os.path.join(args.build, "tools", "pedal-sim", "pedal-sim")
    for program in (orvel, sim):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built (cmake --build {args.build} --target orvel pedal-sim)")
    missing = [package for program, package in PROGRAMS.items() if not shutil.which(program)]
    if missing:
        sys.exit("needs Debian's " + " ".join(sorted(set(missing))))
    size = re.fullmatch(r"(\d+)x(\d+)", args.size)
    if not size:
        sys.exit(f"--size: WIDTHxHEIGHT, not {args.size}")

    base = tempfile.mkdtemp(prefix="orvel-picture-")
    env = private_environment(f"orvel-picture-{os.getpid()}")
    xvfb = jackd = pedals = process = None
    try:
        xvfb = start_display(env)
        jackd, pedals = start_jack_and_pedals(sim, args.pedals, env, 1024)
        folders = {name: os.path.join(base, name) for name in ("data", "config", "runtime")}
        for folder in folders.values():
            os.makedirs(folder, exist_ok=True)
        os.chmod(folders["runtime"], 0o700)
        os.makedirs(os.path.join(folders["config"], "Velmora"), exist_ok=True)
        with open(os.path.join(folders["config"], "Velmora", "Orvel.conf"), "w") as settings:
            settings.write(f"[General]\nappFrameKey=0, 0, {size.group(1)}, {size.group(2)}\n\n[midi]\napi=jack\n")
        orvel_env = dict(env, XDG_DATA_HOME=folders["data"], XDG_CONFIG_HOME=folders["config"],
                         XDG_CACHE_HOME=os.path.join(base, "cache"), XDG_RUNTIME_DIR=folders["runtime"], HOME=base,
                         TMPDIR=base)
        process = start([orvel], orvel_env)
        output = Reader(process)
        if not output.wait_for(r"Main window on screen", 120):
            raise RuntimeError("orvel did not show its window:\n" + output.text[-4000:])
        for pedal in args.pedals:
            model = pedal.split(":")[0]
            # A byte-opcode pedal is announced as found, the others as connected.
            if not output.wait_for(rf"(Device Connected|DeviceFound) .*PEDAL={re.escape(model)};", 120):
                raise RuntimeError(f"orvel did not connect the {model}:\n" + output.text[-4000:])
        print(f"the {len(args.pedals)} pedals are connected; the picture follows in {args.settle:.0f} s", flush=True)
        end = time.monotonic() + args.settle
        while time.monotonic() < end:
            output.drain()
            time.sleep(0.5)
        frame = window_of(process.pid, env)
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        grab(env, frame, args.width, args.out, base)
        print(f"{args.out}: the window ({frame[2]} x {frame[3]}) at {args.width} pixels wide, "
              f"{os.path.getsize(args.out) // 1024} KiB")
    finally:
        stop(process)
        stop(pedals)
        stop(jackd)
        stop(xvfb)
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
