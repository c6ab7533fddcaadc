#!/usr/bin/env python3
"""Resident memory of Orvel with three pedals shown, against a bare OpenGL window.

Starts a virtual display (Xvfb, Mesa's software renderer), a JACK server and
pedal-sim with three simulated pedals, then the real `orvel` of a build tree;
once the three pedals are connected it waits the settle time (10 s) and reads
the process's resident memory: VmRSS and its anonymous, file-backed and shared
parts (/proc/PID/status), and the Anonymous, Pss and Locked totals of
/proc/PID/smaps_rollup. The shared part holds the JACK server's graph segment,
which the JACK library locks into every client's memory where the memory lock
limit allows it (as root, or in the audio group). A user's pedals go through
ALSA, where there is no such segment: so the figure is given both with and
without the mappings of /dev/shm/jack* (and of the server's name), each with
its ratio to the bare window.
Then it does the same for `bare-gl-window` (bench/Memory/BareGLWindow.cpp), a
QOpenGLWidget of the application window's size, on the same display, and
prints both and their ratio. With --runs N it measures N times and prints the
medians too; --smaps FILE writes the application's largest mappings.
--pedals takes pedal counts instead (1 to 8, the idle benchmark's pedals, as
1,3,8), each beside a pedal-sim of its own and read once every pedal's list
is read, and ends with their table and the slope: what a further pedal costs
in memory and in threads.

    bench/Memory/resident-memory.py --build build/rel --runs 3

Run as root it gives the JACK server and its clients a /dev/shm of their own
(a mount namespace), so that a client name another program uses at the same
time does not meet its own.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from children import (Reader, memory_of, orvel_environment, pedals_for, private_environment, private_shm,  # noqa: E402
                      slope, start, start_display, start_jack_and_pedals, stop, wait_for_connections, wait_for_lists)

PEDALS = ["Osmuth:00:0500:2C01027C0104", "Cendral JQ:00:0500:2D01027C0104", "Parrow JQ:00:0500:2E01027C0104"]


def largest_mappings(pid, count=40):
    """The mappings of `pid` that hold the most resident memory, as lines."""
    mappings = []
    current = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split(None, 5)
                current = {"name": parts[5].strip() if len(parts) > 5 else "[anon]", "range": parts[0], "rss": 0}
                mappings.append(current)
            elif line.startswith("Rss:") and current is not None:
                current["rss"] = int(line.split()[1])
    by_name = {}
    for mapping in mappings:
        by_name[mapping["name"]] = by_name.get(mapping["name"], 0) + mapping["rss"]
    lines = ["by name (KiB):"]
    lines += [f"{rss:9d}  {name}" for name, rss in sorted(by_name.items(), key=lambda item: -item[1])[:count]]
    lines.append("largest single mappings (KiB):")
    lines += [f"{m['rss']:9d}  {m['range']}  {m['name']}" for m in sorted(mappings, key=lambda m: -m["rss"])[:count]]
    return lines


def window_size(pid, env):
    """The size of the visible window of `pid`, or None."""
    try:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                             capture_output=True, text=True, timeout=30).stdout.split()
        best = None
        for window in ids:
            info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True,
                                  timeout=30).stdout
            width = re.search(r"Width: (\d+)", info)
            height = re.search(r"Height: (\d+)", info)
            if width and height:
                size = (int(width.group(1)), int(height.group(1)))
                if best is None or size[0] * size[1] > best[0] * best[1]:
                    best = size
        return best
    except (OSError, subprocess.TimeoutExpired):
        return None


def orvel_pid(pid):
    """`pid`, or the orvel process a --wrap program started under it."""
    queue = [pid]
    while queue:
        candidate = queue.pop(0)
        try:
            if os.path.basename(os.readlink(f"/proc/{candidate}/exe")) == "orvel":
                return candidate
            with open(f"/proc/{candidate}/task/{candidate}/children") as children:
                queue += [int(child) for child in children.read().split()]
        except OSError:
            continue
    return pid


def trace(process, output, done):
    """Prints the resident memory of `process` twice a second, with its last log line."""
    began = time.monotonic()
    while not done.wait(0.5):
        try:
            fields = memory_of(orvel_pid(process.pid))
        except (OSError, KeyError):
            continue
        last = output.text.rstrip().rsplit("\n", 1)[-1][:100]
        print(f"{time.monotonic() - began:6.1f} s  VmRSS {fields['VmRSS'] / 1024:7.1f}  anonymous "
              f"{fields['RssAnon'] / 1024:7.1f}  shared {fields['RssShmem'] / 1024:6.1f}  {last}", flush=True)


def measure_orvel(args, env, base, smaps_file, pedals):
    process = start(args.wrap.split() + [args.orvel] if args.wrap else [args.orvel], orvel_environment(env, base))
    output = Reader(process)
    tracing = threading.Event()
    if args.trace:
        threading.Thread(target=trace, args=(process, output, tracing), daemon=True).start()
    try:
        if not output.wait_for(r"Main window on screen", 120):
            raise RuntimeError("orvel did not show its window:\n" + output.text[-4000:])
        wait_for_connections(output, pedals)
        if args.pedals:
            wait_for_lists(output, pedals)
        time.sleep(args.settle)
        output.drain()
        pid = orvel_pid(process.pid)
        fields = memory_of(pid, env["JACK_DEFAULT_SERVER"])
        size = window_size(pid, env)
        if smaps_file:
            with open(smaps_file, "w") as out:
                out.write("\n".join(largest_mappings(pid)) + "\n")
        if args.hold:
            print(f"orvel {pid} on DISPLAY={env['DISPLAY']}, held for {args.hold} s", flush=True)
            time.sleep(args.hold)
        return fields, size
    finally:
        tracing.set()
        stop(process)


def measure_bare(args, env, size, smaps_file):
    width, height = size or (1280, 800)
    process = start([args.bare, str(width), str(height)], env)
    output = Reader(process)
    try:
        if not output.wait_for(r"shown", 60):
            raise RuntimeError("the bare window did not show:\n" + output.text[-4000:])
        time.sleep(args.settle)
        if smaps_file:
            with open(smaps_file, "w") as out:
                out.write("\n".join(largest_mappings(process.pid)) + "\n")
        return memory_of(process.pid, env["JACK_DEFAULT_SERVER"])
    finally:
        stop(process)


def describe(name, fields):
    mb = lambda kib: kib / 1024.0
    return (f"{name}: VmRSS {mb(fields['VmRSS']):.1f} MiB (anonymous {mb(fields['RssAnon']):.1f}, "
            f"file-backed {mb(fields['RssFile']):.1f}, shared {mb(fields['RssShmem']):.1f}; "
            f"smaps_rollup Anonymous {mb(fields['Anonymous']):.1f}, Pss {mb(fields['Pss']):.1f}, "
            f"Locked {mb(fields['Locked']):.1f}; threads {fields['Threads']}; JACK's segments {mb(fields['Jack']):.1f}, "
            f"without them {mb(fields['WithoutJack']):.1f})")


def measure_set(args, pedals, base, label):
    """The runs of one set of pedals on a JACK server of its own: (orvel, bare) by run."""
    env = private_environment(f"orvel-memory-{os.getpid()}-{len(pedals)}")
    xvfb = jackd = sim = None
    results = []
    try:
        xvfb = start_display(env)
        jackd, sim = start_jack_and_pedals(args.sim, pedals, env, 256)
        for run in range(args.runs):
            last = run == args.runs - 1
            orvel, size = measure_orvel(args, env, os.path.join(base, f"{len(pedals)}-run{run}"),
                                        args.smaps if last else None, pedals)
            print(describe(f"{label}run {run + 1} orvel", orvel), flush=True)
            bare = None
            if not args.no_bare:
                bare = measure_bare(args, env, size, args.smaps + ".bare" if args.smaps and last else None)
                print(describe(f"{label}run {run + 1} bare window {size[0]}x{size[1]}" if size else
                               f"{label}run {run + 1} bare window", bare), flush=True)
                print(f"{label}run {run + 1} ratio: {orvel['VmRSS'] / bare['VmRSS']:.2f}, without JACK's segments "
                      f"{orvel['WithoutJack'] / bare['VmRSS']:.2f}", flush=True)
            results.append((orvel, bare))
    finally:
        stop(sim)
        stop(jackd)
        stop(xvfb)
    return results


def summary(args, results, label):
    def median(index, key):
        return statistics.median(result[index][key] for result in results) / 1024.0
    line = (f"{label}median of {args.runs}: orvel VmRSS {median(0, 'VmRSS'):.1f} MiB (anonymous "
            f"{median(0, 'RssAnon'):.1f}, file-backed {median(0, 'RssFile'):.1f}), without JACK's segments "
            f"{median(0, 'WithoutJack'):.1f} MiB")
    if not args.no_bare:
        line += (f"; bare window {median(1, 'VmRSS'):.1f} MiB (anonymous {median(1, 'RssAnon'):.1f}, "
                 f"file-backed {median(1, 'RssFile'):.1f}); ratio "
                 f"{statistics.median(o['VmRSS'] / b['VmRSS'] for o, b in results):.2f}, without JACK's segments "
                 f"{statistics.median(o['WithoutJack'] / b['VmRSS'] for o, b in results):.2f}")
    return line


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/rel", help="the build tree (default build/rel)")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--pedals", help="pedal counts (as 1,3,8): each read after its lists, with the slope")
    parser.add_argument("--settle", type=float, default=10.0, help="seconds after the pedals are shown")
    parser.add_argument("--smaps", help="write the application's largest mappings to this file (the bare window's to FILE.bare)")
    parser.add_argument("--wrap", help="a command to start orvel under (heaptrack, for one)")
    parser.add_argument("--hold", type=float, default=0, help="seconds to keep orvel running after the reading")
    parser.add_argument("--trace", action="store_true", help="print the application's memory as it starts")
    parser.add_argument("--no-bare", action="store_true", help="measure the application only")
    args = parser.parse_args()
    args.orvel = os.path.join(args.build, "App", "orvel")
    args.sim = os.path.join(args.build, "tools", "pedal-sim", "pedal-sim")
    args.bare = os.path.join(args.build, "bench", "bare-gl-window")
    for program in (args.orvel, args.sim) + (() if args.no_bare else (args.bare,)):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built (cmake --build {args.build} --target orvel pedal-sim bare-gl-window)")
    private_shm("ORVEL_MEMORY_PRIVATE_SHM")

    sets = [pedals_for(int(count)) for count in args.pedals.split(",")] if args.pedals else [PEDALS]
    base = tempfile.mkdtemp(prefix="orvel-memory-")
    rows = []
    try:
        for pedals in sets:
            label = f"{len(pedals)} pedals, " if args.pedals else ""
            results = measure_set(args, pedals, base, label)
            rows.append((len(pedals), results))
            if args.runs > 1:
                print(summary(args, results, label), flush=True)
    finally:
        shutil.rmtree(base, ignore_errors=True)

    if len(rows) > 1:
        def median(results, key):
            return statistics.median(orvel[key] for orvel, _ in results)
        print("\npedals | resident memory without JACK, MiB | threads")
        for count, results in rows:
            print(f"{count} | {median(results, 'WithoutJack') / 1024.0:.1f} | {median(results, 'Threads'):.0f}")
        memory = slope([(count, median(results, 'WithoutJack') / 1024.0) for count, results in rows])
        threads = slope([(count, median(results, 'Threads')) for count, results in rows])
        print(f"a further pedal: {memory:+.2f} MiB, {threads:+.1f} threads")


if __name__ == "__main__":
    main()
