#!/usr/bin/env python3
"""The CPU Orvel takes at rest beside simulated pedals on JACK.

Starts a virtual display (Xvfb, Mesa's software renderer), a JACK server
(dummy driver, 1024 frames), pedal-sim with the pedals and the real `orvel` of
a build tree; once orvel's log says that every pedal's list of presets is read
it waits the settle time, then reads the process's CPU time (/proc/PID/stat,
all its threads) over the window and prints it as a share of one core, the
main thread's seconds apart, the threads that took the most, the number of
threads and the resident memory without JACK's shared segments.

Beside each run it measures the floor the same way: a bare JACK MIDI client
(bare-poller, libjack alone) joined to the same pedals, sending each an
identity request every 200 ms and reading the answers, and prints Orvel's
share against it.

--pedals takes pedal counts (1 to 8: an Osmuth; a Parrow and a Cendral JQ
more; a Parrow JQ and a Ruvenna more; a Tessaly, a Cendral and a Dunmarch
more), each measured beside a pedal-sim of its own, and ends with the table
of them all; pedals named on the command line are measured instead. With
--runs N each is measured N times and the medians are given; --all-pedals
has the board show them all.

    bench/Idle/idle-cpu.py --build build/rel --pedals 1,3,5,8 --runs 3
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
from children import (Reader, memory_of, model_of, orvel_environment, pedals_for, private_environment, private_shm,  # noqa: E402
                      slope, start, start_display, start_jack_and_pedals, stop, wait_for_connections, wait_for_lists)

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(stat_path):
    """User and system ticks from a /proc stat file, and the thread's name."""
    with open(stat_path) as stat:
        text = stat.read()
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12]), name


def switches(status_path):
    """The thread's context switches up to now: each is a wake-up or a preemption."""
    total = 0
    with open(status_path) as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def threads_of(pid):
    """Ticks and context switches by thread id, with the names."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            ticks, name = cpu_ticks(f"/proc/{pid}/task/{tid}/stat")
            threads[tid] = (ticks, name, switches(f"/proc/{pid}/task/{tid}/status"))
        except (OSError, ValueError):
            continue
    return threads


def measure(args, pedals, env, base):
    """One run: the share of a core, the main thread's seconds, the threads by
    ticks, the seconds the lists took from the last connection, and memory."""
    settings = "[General]\npedalPresentationStyle=1\n" if args.all_pedals else ""
    process = start([args.orvel], orvel_environment(env, base, settings))
    output = Reader(process)
    try:
        if not output.wait_for(r"Main window on screen", 120):
            raise RuntimeError("orvel did not show its window:\n" + output.text[-4000:])
        wait_for_connections(output, pedals)
        reading = wait_for_lists(output, pedals, args.list_limit)
        time.sleep(args.settle)
        output.drain()
        pid = process.pid
        before_total, _ = cpu_ticks(f"/proc/{pid}/stat")
        before = threads_of(pid)
        began = time.monotonic()
        profile = None
        if args.perf:
            profile = start(["perf", "record", "-F", "999", "-g", "-p", str(pid), "-o", f"{args.perf}.{len(pedals)}",
                             "--", "sleep", str(args.window)], env)
        time.sleep(args.window)
        after_total, _ = cpu_ticks(f"/proc/{pid}/stat")
        after = threads_of(pid)
        elapsed = time.monotonic() - began
        memory = memory_of(pid, env["JACK_DEFAULT_SERVER"])
        if profile:
            profile.communicate()
        output.drain()
        by_name = {}
        wakes = {}
        for tid, (ticks, name, switched) in after.items():
            by_name[name] = by_name.get(name, 0) + ticks - before.get(tid, (0, name, 0))[0]
            wakes[name] = wakes.get(name, 0) + switched - before.get(tid, (0, name, 0))[2]
        main = after.get(str(pid), (0, "", 0))[0] - before.get(str(pid), (0, "", 0))[0]
        share = (after_total - before_total) / TICKS / elapsed * 100
        if args.keep_log:
            with open(f"{args.keep_log}.{len(pedals)}", "w") as log:
                log.write(output.text)
        return {"share": share, "main": main / TICKS * args.window / elapsed, "reading": reading,
                "threads": sorted(by_name.items(), key=lambda item: -item[1]), "count": memory["Threads"],
                "wakes": {name: count / elapsed for name, count in wakes.items()},
                "memory": memory["WithoutJack"] / 1024.0, "jack": memory["Jack"] / 1024.0}
    finally:
        stop(process)


def run_time(pid):
    """Nanoseconds the process's threads have run (schedstat): the floor is a
    few clock ticks over a window, too few to count in ticks. Its threads all
    live through the window."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/schedstat") as stat:
            total += int(stat.read().split()[0])
    return total


def port_name(pedal):
    """The name a simulated pedal's ports carry, as a USB pedal's: "CendralJQ MIDI 1"."""
    return model_of(pedal).replace(" ", "") + " MIDI 1"


def measure_floor(args, pedals, env):
    """The bare client's share of a core over the window, beside the same
    pedals, and its context switches a second."""
    process = start([args.poller] + [port_name(pedal) for pedal in pedals], env)
    output = Reader(process)
    try:
        if not output.wait_for(r"ready", 30):
            raise RuntimeError("bare-poller did not join the pedals:\n" + output.text[-2000:])
        time.sleep(args.floor_settle)
        pid = process.pid
        before_total = run_time(pid)
        before = threads_of(pid)
        began = time.monotonic()
        time.sleep(args.window)
        after_total = run_time(pid)
        after = threads_of(pid)
        elapsed = time.monotonic() - began
    finally:
        stop(process)
    output.wait_for(r"read \d+ answers", 5)
    counts = re.search(r"sent (\d+) requests, read (\d+) answers", output.text)
    if not counts or int(counts.group(2)) < int(counts.group(1)) * 0.9:
        raise RuntimeError("bare-poller's pedals did not answer:\n" + output.text[-2000:])
    wakes = sum(switched - before.get(tid, (0, name, 0))[2] for tid, (_, name, switched) in after.items())
    return {"share": (after_total - before_total) / 1e9 / elapsed * 100, "wakes": wakes / elapsed}


def measure_pedals(args, pedals, base):
    env = private_environment(f"orvel-idle-{os.getpid()}-{len(pedals)}")
    xvfb = jackd = sim = None
    results = []
    try:
        xvfb = start_display(env)
        jackd, sim = start_jack_and_pedals(args.sim, pedals, env, 1024)
        for run in range(args.runs):
            result = measure(args, pedals, env, os.path.join(base, f"{len(pedals)}-run{run}"))
            results.append(result)
            top = ", ".join(f"{name} {ticks / TICKS:.2f} s" for name, ticks in result["threads"][:6] if ticks > 0)
            print(f"{len(pedals)} pedals, run {run + 1}: {result['share']:.2f} % of a core over {args.window:.0f} s, "
                  f"main thread {result['main']:.2f} s, {result['count']} threads, "
                  f"{result['memory']:.1f} MiB without JACK ({result['jack']:.1f} in its segments), "
                  f"lists read {result['reading']:.1f} s after the last connection ({top or 'no thread ran'})", flush=True)
            wakes = sorted(result["wakes"].items(), key=lambda item: -item[1])
            print(f"  context switches: {sum(result['wakes'].values()):.0f} a second (" +
                  ", ".join(f"{name} {count:.0f}" for name, count in wakes[:8] if count >= 0.5) + ")", flush=True)
            if not args.no_floor:
                floor = measure_floor(args, pedals, env)
                result["floor"] = floor["share"]
                result["ratio"] = result["share"] / floor["share"] if floor["share"] > 0 else float("inf")
                print(f"  floor, the bare client beside the same pedals: {floor['share']:.2f} % of a core, "
                      f"{floor['wakes']:.0f} context switches a second; orvel {result['ratio']:.2f} times it", flush=True)
    finally:
        stop(sim)
        stop(jackd)
        stop(xvfb)
    keys = ("share", "main", "count", "memory", "reading") + (() if args.no_floor else ("floor", "ratio"))
    return {key: statistics.median(result[key] for result in results) for key in keys} | {
        "low": min(r["share"] for r in results), "high": max(r["share"] for r in results)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/rel", help="the build tree (default build/rel)")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--pedals", default="3", help="pedal counts, as 1,3,5,8 (default 3)")
    parser.add_argument("--settle", type=float, default=10.0, help="seconds after every pedal's list is read")
    parser.add_argument("--window", type=float, default=30.0, help="seconds measured")
    parser.add_argument("--list-limit", type=float, default=600.0, help="seconds the lists may take")
    parser.add_argument("--all-pedals", action="store_true", help="the board shows all pedals, not the chosen one")
    parser.add_argument("--keep-log", metavar="FILE", help="write orvel's log of each count to FILE.COUNT")
    parser.add_argument("--perf", metavar="FILE", help="record a perf profile (with call stacks) of the window to "
                        "FILE.COUNT; a tree built with -fno-omit-frame-pointer gives whole stacks")
    parser.add_argument("--no-floor", action="store_true", help="measure orvel alone, not the bare client beside it")
    parser.add_argument("--floor-settle", type=float, default=5.0, help="seconds the bare client runs before its window")
    parser.add_argument("named", nargs="*", metavar="PEDAL", help="pedal-sim's pedals (MODEL:ID:VERSION) instead")
    args = parser.parse_args()
    private_shm("ORVEL_IDLE_PRIVATE_SHM")
    args.orvel = os.path.join(args.build, "App", "orvel")
    args.sim = os.path.join(args.build, "tools", "pedal-sim", "pedal-sim")
    args.poller = os.path.join(args.build, "bench", "bare-poller")
    for program in (args.orvel, args.sim) + (() if args.no_floor else (args.poller,)):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built (cmake --build {args.build} --target orvel pedal-sim bare-poller)")
    sets = [args.named] if args.named else [pedals_for(int(count)) for count in args.pedals.split(",")]

    base = tempfile.mkdtemp(prefix="orvel-idle-")
    rows = []
    try:
        for pedals in sets:
            rows.append((len(pedals), measure_pedals(args, pedals, base)))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    what = f"median of {args.runs}" if args.runs > 1 else "one run"
    floor = "" if args.no_floor else " | the bare client's floor, % of a core | times the floor"
    print(f"\npedals | idle, % of a core ({what}) | main thread, s in {args.window:.0f} s | "
          f"resident memory without JACK, MiB | threads{floor}")
    for count, row in rows:
        spread = f" ({row['low']:.2f}-{row['high']:.2f})" if args.runs > 1 else ""
        anchor = "" if args.no_floor else f" | {row['floor']:.2f} | {row['ratio']:.2f}"
        print(f"{count} | {row['share']:.2f}{spread} | {row['main']:.2f} | {row['memory']:.1f} | {row['count']:.0f}"
              f"{anchor}")
    if len(rows) > 1:
        for key, unit in (("share", "% of a core"), ("memory", "MiB"), ("count", "threads")):
            value = slope([(count, row[key]) for count, row in rows])
            print(f"a further pedal: {value:+.3f} {unit}")


if __name__ == "__main__":
    main()
