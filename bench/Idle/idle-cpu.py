#!/usr/bin/env python3
"""The CPU Orvel takes at rest beside simulated pedals on JACK.

Starts a virtual display (Xvfb, Mesa's software renderer), a JACK server
(dummy driver, 1024 frames), pedal-sim with the pedals given and the real
`orvel` of a build tree; once every pedal is connected it waits the settle
time (the slot reads end in it), then reads the process's CPU time
(/proc/PID/stat, all its threads) over the window and prints it as a share
of one core, with the threads that took the most. With --runs N it starts
orvel N times and prints the median; --all-pedals has the board show them all.

    bench/Idle/idle-cpu.py --build build/rel --runs 5
"""

import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from children import Reader, private_environment, start, start_display, start_jack_and_pedals, stop  # noqa: E402

DEFAULT_PEDALS = ["Osmuth:00:0300", "Parrow:00:0300", "Cendral JQ:00:0300"]
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(stat_path):
    """User and system ticks from a /proc stat file, and the thread's name."""
    with open(stat_path) as stat:
        text = stat.read()
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12]), name


def threads_of(pid):
    """Ticks by thread id, with the names."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            threads[tid] = cpu_ticks(f"/proc/{pid}/task/{tid}/stat")
        except (OSError, ValueError):
            continue
    return threads


def measure(args, env, base):
    folders = {name: os.path.join(base, name) for name in ("data", "config", "runtime")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    os.chmod(folders["runtime"], 0o700)
    os.makedirs(os.path.join(folders["config"], "Velmora"), exist_ok=True)
    with open(os.path.join(folders["config"], "Velmora", "Orvel.conf"), "w") as settings:
        settings.write("[midi]\napi=jack\n")
        if args.all_pedals:
            settings.write("[General]\npedalPresentationStyle=1\n")
    orvel_env = dict(env, XDG_DATA_HOME=folders["data"], XDG_CONFIG_HOME=folders["config"],
                     XDG_RUNTIME_DIR=folders["runtime"], HOME=base)
    process = start([args.orvel], orvel_env)
    output = Reader(process)
    try:
        if not output.wait_for(r"Main window on screen", 120):
            raise RuntimeError("orvel did not show its window:\n" + output.text[-4000:])
        for pedal in args.pedals:
            model = pedal.split(":")[0]
            # A legacy pedal is announced as found, the others as connected.
            if not output.wait_for(rf"(Device Connected|DeviceFound) .*PEDAL={re.escape(model)};", 120):
                mentions = [line for line in output.text.splitlines() if model in line][:20]
                raise RuntimeError(f"orvel did not connect the {model}:\n" + "\n".join(mentions))
        time.sleep(args.settle)
        output.drain()
        before_total, _ = cpu_ticks(f"/proc/{process.pid}/stat")
        before = threads_of(process.pid)
        began = time.monotonic()
        time.sleep(args.window)
        after_total, _ = cpu_ticks(f"/proc/{process.pid}/stat")
        after = threads_of(process.pid)
        elapsed = time.monotonic() - began
        output.drain()
        by_name = {}
        for tid, (ticks, name) in after.items():
            by_name[name] = by_name.get(name, 0) + ticks - before.get(tid, (0, name))[0]
        share = (after_total - before_total) / TICKS / elapsed * 100
        return share, sorted(by_name.items(), key=lambda item: -item[1])
    finally:
        stop(process)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/rel", help="the build tree (default build/rel)")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--settle", type=float, default=20.0, help="seconds after the pedals are connected")
    parser.add_argument("--window", type=float, default=30.0, help="seconds measured")
    parser.add_argument("--all-pedals", action="store_true", help="the board shows all pedals, not the chosen one")
    parser.add_argument("pedals", nargs="*", default=DEFAULT_PEDALS, help="pedal-sim's pedals (MODEL:ID:VERSION)")
    args = parser.parse_args()
    args.orvel = os.path.join(args.build, "App", "orvel")
    args.sim = os.path.join(args.build, "tools", "pedal-sim", "pedal-sim")
    for program in (args.orvel, args.sim):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built (cmake --build {args.build} --target orvel pedal-sim)")

    base = tempfile.mkdtemp(prefix="orvel-idle-")
    env = private_environment(f"orvel-idle-{os.getpid()}")
    xvfb = jackd = sim = None
    shares = []
    try:
        xvfb = start_display(env)
        jackd, sim = start_jack_and_pedals(args.sim, args.pedals, env, 1024)

        for run in range(args.runs):
            share, threads = measure(args, env, os.path.join(base, f"run{run}"))
            shares.append(share)
            top = ", ".join(f"{name} {ticks / TICKS:.2f} s" for name, ticks in threads[:6] if ticks > 0)
            print(f"run {run + 1}: {share:.2f} % of a core over {args.window:.0f} s ({top or 'no thread ran'})",
                  flush=True)
    finally:
        stop(sim)
        stop(jackd)
        stop(xvfb)
        shutil.rmtree(base, ignore_errors=True)
    if args.runs > 1:
        print(f"median of {args.runs}: {statistics.median(shares):.2f} % of a core "
              f"(from {min(shares):.2f} to {max(shares):.2f} %)")


if __name__ == "__main__":
    main()
