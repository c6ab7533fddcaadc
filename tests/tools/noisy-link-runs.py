#!/usr/bin/env python3
"""A pedal read through a noisy link: is it polled again once the noise ends?

Each run starts a simulated Osmuth on a JACK server of its own, the real
`orvel` of a build tree on another, and midi-noise-relay between them. Once
the pedal is connected and its slots are read, the relay puts bad events
(random bytes, cut frames) between the pedal's messages for --noise seconds.
When the noise ends a knob is turned on the pedal; the run passes when a
polling pass of the program finds the change, within --limit seconds, and
the program took the pedal for one pedal all along. Prints one line a run and a summary, and ends with status 1
if any run failed; each run's logs stay in --keep DIR when given.

    tests/tools/noisy-link-runs.py --build build/rel --runs 20
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "bench"))
from children import Reader, private_environment, start, start_display, stop  # noqa: E402

PORT = "Osmuth MIDI 1"


# What a polling pass announces when it finds the live state changed.
POLLED_CHANGE = r"NotifyCurrentState PEDAL=Osmuth;.*setupPolingSystem:[34]"


def wait_after(reader, offset, pattern, limit):
    """True once `pattern` shows in what `reader` read after `offset`."""
    end = time.monotonic() + limit
    while not re.search(pattern, reader.text[offset:]):
        left = end - time.monotonic()
        if left <= 0:
            return False
        reader.wait_for(r"(?!)", min(left, 0.5))
    return True


def pedal_line(text, pattern):
    return [line for line in text.splitlines() if re.search(pattern, line) and "PEDAL=Osmuth;" in line]


def one_run(args, run, base, env):
    pedal_server = f"orvel-noise-pedal-{os.getpid()}-{run}"
    program_server = f"orvel-noise-program-{os.getpid()}-{run}"
    children = []
    outcome = {"run": run}
    try:
        for server in (pedal_server, program_server):
            jackd = start(["jackd", "-n", server, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "1024"], env)
            children.append(jackd)
            # Until the server takes clients.
            if subprocess.run(["jack_wait", "-s", server, "-w", "-t", "30"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode != 0:
                raise RuntimeError(f"the JACK server {server} did not start")
        sim_env = dict(env, JACK_DEFAULT_SERVER=pedal_server)
        sim = start([args.sim, "--stateful", "--knob=Drive=77", "Osmuth"], sim_env)
        children.append(sim)
        sim_out = Reader(sim)
        if not sim_out.wait_for(r"ready", 30):
            raise RuntimeError("pedal-sim did not get ready")
        relay = start([args.relay, "--pedal-server", pedal_server, "--program-server", program_server, "--port", PORT,
                       "--noise-after", "-1", "--noise-for", str(args.noise), "--rate", str(args.rate),
                       "--seed", str(args.seed + run)], env)
        children.append(relay)
        relay_out = Reader(relay)
        if not relay_out.wait_for(r"ready", 30):
            raise RuntimeError("the relay did not get ready:\n" + relay_out.text)
        folders = {name: os.path.join(base, name) for name in ("data", "config", "runtime")}
        for folder in folders.values():
            os.makedirs(folder, exist_ok=True)
        os.chmod(folders["runtime"], 0o700)
        os.makedirs(os.path.join(folders["config"], "Velmora"), exist_ok=True)
        with open(os.path.join(folders["config"], "Velmora", "Orvel.conf"), "w") as settings:
            settings.write("[midi]\napi=jack\n")
        orvel_env = dict(env, JACK_DEFAULT_SERVER=program_server, XDG_DATA_HOME=folders["data"],
                         XDG_CONFIG_HOME=folders["config"], XDG_RUNTIME_DIR=folders["runtime"], HOME=base)
        orvel = start([args.orvel], orvel_env)
        children.append(orvel)
        log = Reader(orvel)
        if not log.wait_for(r"Device Connected .*PEDAL=Osmuth;", 120):
            raise RuntimeError("the Osmuth did not connect")
        if not log.wait_for(r"Finished loading many presets", 180):
            raise RuntimeError("the Osmuth's slots were not read")
        quiet_end = len(log.text)
        relay.send_signal(10)  # SIGUSR1: the noise starts
        if not relay_out.wait_for(r"noise off", args.noise + 60):
            raise RuntimeError("the relay did not end its noise")
        log.drain()
        noisy = log.text[quiet_end:]
        outcome["bad events"] = int(re.search(r"noise off: (\d+)", relay_out.text).group(1))
        outcome["lost"] = len(pedal_line(noisy, r" Device Disconnected "))
        after_noise = len(log.text)
        sim.send_signal(10)  # SIGUSR1: the knob turns
        turned = time.monotonic()
        shown = wait_after(log, after_noise, POLLED_CHANGE, args.limit)
        outcome["shown after"] = round(time.monotonic() - turned, 1) if shown else None
        log.drain()
        states = re.findall(r"PollingStatusChanged PEDAL=Osmuth;[^ ]*?(POLL::\w+);(DATA::\w+)", log.text)
        outcome["last state"] = ", ".join(states[-1]) if states else "?"
        # A pedal taken for a second one (a reply garbled into another
        # serial number) would be polled in its place.
        outcome["pedals"] = len([line for line in log.text.splitlines()
                                 if "DeviceManager DeviceFound" in line and "found again" not in line])
        outcome["passed"] = bool(shown) and outcome["pedals"] == 1
        if args.keep:
            folder = os.path.join(args.keep, f"run-{run:02d}")
            os.makedirs(folder, exist_ok=True)
            for name, reader in (("orvel.log", log), ("relay.log", relay_out), ("sim.log", sim_out)):
                with open(os.path.join(folder, name), "w") as file:
                    file.write(reader.text)
        return outcome
    finally:
        for child in reversed(children):
            stop(child)


def interrupted(*_):
    """A stop by signal stops the children, as an interrupt does."""
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/rel", help="the build tree (default build/rel)")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--noise", type=float, default=60.0, help="seconds of noise (default 60)")
    parser.add_argument("--rate", type=float, default=20.0, help="bad events a second (default 20)")
    parser.add_argument("--limit", type=float, default=60.0, help="seconds for the knob to show (default 60)")
    parser.add_argument("--seed", type=int, default=1000)
    parser.add_argument("--keep", help="a folder for each run's logs")
    args = parser.parse_args()
    args.orvel = os.path.join(args.build, "App", "orvel")
    args.sim = os.path.join(args.build, "tools", "pedal-sim", "pedal-sim")
    args.relay = os.path.join(args.build, "tests", "midi-noise-relay")
    for program in (args.orvel, args.sim, args.relay):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built (cmake --build {args.build} --target orvel pedal-sim midi-noise-relay)")
    signal.signal(signal.SIGTERM, interrupted)
    env = private_environment("unused")
    xvfb = start_display(env)
    failed = 0
    try:
        for run in range(1, args.runs + 1):
            base = tempfile.mkdtemp(prefix="orvel-noise-")
            try:
                outcome = one_run(args, run, base, env)
            except RuntimeError as error:
                outcome = {"run": run, "passed": False, "error": str(error)}
            finally:
                shutil.rmtree(base, ignore_errors=True)
            failed += 0 if outcome["passed"] else 1
            print(" ".join(f"{key}={value}" for key, value in outcome.items()), flush=True)
    finally:
        stop(xvfb)
    print(f"{args.runs - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
