"""The child processes a whole-program benchmark starts: started with their
output read as it comes, and stopped in the end whatever state they are in."""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time


class Reader:
    """A child's output, read as it comes."""

    def __init__(self, process):
        self.process = process
        self.text = ""

    def wait_for(self, pattern, limit):
        end = time.monotonic() + limit
        while not re.search(pattern, self.text):
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.process.stdout], [], [], min(left, 1.0))
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    return bool(re.search(pattern, self.text))
                self.text += chunk.decode(errors="replace")
        return True

    def drain(self):
        while select.select([self.process.stdout], [], [], 0)[0]:
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                break
            self.text += chunk.decode(errors="replace")


def start(argv, env, **kwargs):
    return subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                            **kwargs)


def stop(process, sig=signal.SIGTERM, limit=30):
    if process is None or process.poll() is not None:
        return
    process.send_signal(sig)
    try:
        process.wait(limit)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def private_shm(flag):
    """Re-runs the calling script in a mount namespace with an empty /dev/shm,
    where it can (as root, with unshare): the JACK servers of other programs,
    and the registry they share, are not seen there (JACK refuses a server
    once its registry is full). `flag` names the variable that marks the run
    inside."""
    if os.environ.get(flag) or os.geteuid() != 0 or not shutil.which("unshare"):
        return
    os.environ[flag] = "1"
    script = "mount --make-rprivate / && mount -t tmpfs orvel-bench-shm /dev/shm && exec \"$@\""
    os.execvp("unshare", ["unshare", "--mount", "sh", "-c", script, "sh", sys.executable] + sys.argv)


def private_environment(server):
    """The environment of a run of its own: no display, folders or runtime
    folder of the user's, Mesa's software renderer, no session bus, and the
    JACK server named `server`."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR")}
    env.update(QT_QPA_PLATFORM="xcb", LIBGL_ALWAYS_SOFTWARE="1", DBUS_SESSION_BUS_ADDRESS="disabled:",
               JACK_DEFAULT_SERVER=server)
    return env


def start_display(env):
    """A virtual display of its own, set as DISPLAY in `env`; the Xvfb process."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        display += chunk
    os.close(read_fd)
    env["DISPLAY"] = ":" + display.decode().strip()
    return xvfb


def start_jack_and_pedals(sim, pedals, env, period):
    """The JACK server of `env` on the dummy driver, then pedal-sim with
    `pedals`, started again until it says "ready"; (jackd, pedal-sim)."""
    jackd = start(["jackd", "-n", env["JACK_DEFAULT_SERVER"], "--no-realtime", "-d", "dummy", "-r", "48000",
                   "-p", str(period)], env)
    jack_output = Reader(jackd)
    for _ in range(20):
        process = start([sim, "--stateful"] + pedals, env)
        if Reader(process).wait_for(r"ready", 15):
            return jackd, process
        stop(process)
        jack_output.drain()
        time.sleep(0.5)
    stop(jackd)
    raise SystemExit("pedal-sim did not get ready:\n" + jack_output.text[-2000:])


# The pedals of the growth table, in the order they join: one Osmuth; then a
# Parrow, whose tempo lamp blinks, and a Cendral JQ; then a Parrow JQ and a
# Ruvenna; then a Tessaly, a Cendral and a Dunmarch.
PEDAL_ORDER = ["Osmuth:00:0300", "Parrow:00:0300", "Cendral JQ:00:0300", "Parrow JQ:00:0300", "Ruvenna:00:0300",
               "Tessaly:00:0300", "Cendral:00:0300", "Dunmarch:00:0300"]


def pedals_for(count):
    """The first `count` pedals of the growth table (1 to 8)."""
    if not 1 <= count <= len(PEDAL_ORDER):
        raise SystemExit(f"a pedal count is from 1 to {len(PEDAL_ORDER)}, not {count}")
    return PEDAL_ORDER[:count]


def model_of(pedal):
    return pedal.split(":")[0]


def orvel_environment(env, base, extra_settings=""):
    """Folders of its own for one run of orvel under `base`, with its MIDI on JACK."""
    folders = {name: os.path.join(base, name) for name in ("data", "config", "runtime")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    os.chmod(folders["runtime"], 0o700)
    os.makedirs(os.path.join(folders["config"], "Velmora"), exist_ok=True)
    with open(os.path.join(folders["config"], "Velmora", "Orvel.conf"), "w") as settings:
        settings.write("[midi]\napi=jack\n" + extra_settings)
    return dict(env, XDG_DATA_HOME=folders["data"], XDG_CONFIG_HOME=folders["config"],
                XDG_RUNTIME_DIR=folders["runtime"], HOME=base)


def wait_for_connections(output, pedals, limit=120):
    """Waits until orvel's log has each pedal connected (a byte-opcode pedal
    is announced as found); the time it took."""
    began = time.monotonic()
    for pedal in pedals:
        model = model_of(pedal)
        if not output.wait_for(rf"(Device Connected|DeviceFound) .*PEDAL={re.escape(model)};", limit):
            mentions = [line for line in output.text.splitlines() if model in line][:20]
            raise RuntimeError(f"orvel did not connect the {model}:\n" + "\n".join(mentions))
    return time.monotonic() - began


def wait_for_lists(output, pedals, limit=600):
    """Waits until orvel's log says each pedal's list of presets is read; the
    seconds it took from the call."""
    began = time.monotonic()
    for pedal in pedals:
        model = model_of(pedal)
        left = max(1.0, limit - (time.monotonic() - began))
        if not output.wait_for(rf"PedalStorageStateChanged PEDAL={re.escape(model)};.*MSG=LOADED", left):
            raise RuntimeError(f"orvel did not read the {model}'s list in {limit:.0f} s")
    return time.monotonic() - began


def is_jack_segment(name):
    """Whether a mapping is one of the JACK server's shared segments (its graph, its registry)."""
    server = os.environ.get("JACK_DEFAULT_SERVER", "")
    base = os.path.basename(name)
    return name.startswith("/dev/shm/") and (base.startswith("jack") or (server and server in base))


def jack_resident(pid, server=""):
    """Resident KiB of `pid` in the JACK server's shared segments, which libjack locks into every client."""
    total = 0
    jack = False
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split(None, 5)
                name = parts[5].strip() if len(parts) > 5 else ""
                jack = is_jack_segment(name) or bool(server and name.startswith("/dev/shm/") and server in name)
            elif jack and line.startswith("Rss:"):
                total += int(line.split()[1])
    return total


def memory_of(pid, server=""):
    """Resident memory of `pid` in KiB: total, anonymous, file-backed, shared,
    the smaps_rollup totals, its threads and its part in JACK's segments."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem", "Threads"):
                fields[key] = int(value.split()[0])
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            key, _, value = line.partition(":")
            if key in ("Anonymous", "Pss", "Locked"):
                fields[key] = int(value.split()[0])
    fields["Jack"] = jack_resident(pid, server)
    fields["WithoutJack"] = fields["VmRSS"] - fields["Jack"]
    return fields


def slope(points):
    """The least-squares slope of (x, y) points, or None for fewer than two xs."""
    xs = [x for x, _ in points]
    if len(set(xs)) < 2:
        return None
    mean_x = sum(xs) / len(xs)
    mean_y = sum(y for _, y in points) / len(points)
    return (sum((x - mean_x) * (y - mean_y) for x, y in points) / sum((x - mean_x) ** 2 for x in xs))
