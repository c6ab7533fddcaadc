#!/usr/bin/env python3
"""A firmware server for tests: serves a folder over HTTP on 127.0.0.1.

Usage: firmware-server.py FOLDER
       firmware-server.py --keys    (folder keys, see below)

Prints "port N" on its first line once it listens on a free port N, then one
line "GET <path>" per request as it arrives. Ends when its standard input
closes (the test that started it has ended).

Per path, FOLDER/.rules.json (read anew at every request) may say how to
answer instead of serving the file:
  {"/a/b": {"status": 404}}           that status, a short text body
  {"/a/b": {"cut": 100}}              the file's full length announced, only
                                      its first 100 bytes sent, then closed
  {"/a/b": {"wait": "go"}}            wait until FOLDER/go exists, then serve

With --keys it reads lines "NAME<TAB>KEYVALUE" (KEYVALUE decimal) and prints
for each the key of the model's folder on the server, derived on its own.
"""

import hashlib
import http.server
import json
import os
import socketserver
import sys
import threading
import time
import urllib.parse

ROOT = os.path.abspath(sys.argv[1]) if sys.argv[1] != "--keys" else ""
log_lock = threading.Lock()


def log(line):
    with log_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def rules():
    try:
        with open(os.path.join(ROOT, ".rules.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        log("GET " + self.path)
        rule = rules().get(self.path, {})
        if "wait" in rule:
            flag = os.path.join(ROOT, rule["wait"])
            while not os.path.exists(flag):
                time.sleep(0.02)
        if "status" in rule:
            body = b"error page\n"
            self.send_response(int(rule["status"]))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        relative = urllib.parse.unquote(self.path.split("?", 1)[0]).lstrip("/")
        path = os.path.realpath(os.path.join(ROOT, relative))
        if not path.startswith(ROOT + os.sep) or not os.path.isfile(path):
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if "cut" in rule:
            self.wfile.write(data[: int(rule["cut"])])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(data)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def folder_key(name, key_value):
    part = name.split(" ", 1)[0]
    index = 0
    if part:
        index = part.encode("latin-1")[0]
        while index >= 62:
            index //= 2
    rotated = ((key_value << 6) | (key_value >> 26)) & 0xFFFFFFFF
    digest = hashlib.md5((part + "%x" % rotated).encode("latin-1")).digest()
    key = ""
    for byte in digest[:15]:
        c = chr(byte & 0x7F)
        if c not in ALPHABET:
            if index >= 62:
                index = 0
            c = ALPHABET[index]
            index += 1
        key += c
    return key


def keys():
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        name, value = line.split("\t")
        sys.stdout.write(folder_key(name, int(value)) + "\n")
    sys.stdout.flush()


def main():
    if sys.argv[1] == "--keys":
        keys()
        return
    server = Server(("127.0.0.1", 0), Handler)
    log("port %d" % server.server_address[1])
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
