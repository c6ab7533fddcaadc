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
