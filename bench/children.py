"""The child processes a whole-program benchmark starts: started with their
output read as it comes, and stopped in the end whatever state they are in."""

import os
import re
import select
import signal
import subprocess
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
