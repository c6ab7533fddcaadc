#!/usr/bin/env python3
"""Reference for saving presets: 10,000 upserts in one transaction, done by
Python's sqlite3 on the preset table of the store's schema, with the store's
journal settings.

    python3 bench/App/upsert_reference.py [path/to/orvel_app_bench]

Prints the reference's time per save of 10,000 presets. Given the application
benchmark binary, it also runs BM_SavePresets10000 in the same job and prints
both times and their ratio (the store should need no more than the reference).
"""

import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

PRESETS = 10_000
ROUNDS = 10

# The store's preset table (DataBase.cpp, schema version 9) and its settings.
SCHEMA = (
    'CREATE TABLE "PresetRealmObject" ("uuid" TEXT PRIMARY KEY, "presetName" TEXT, '
    '"engine" INTEGER NOT NULL, "json" TEXT)'
)
UPSERT = (
    'INSERT INTO "PresetRealmObject" ("uuid", "presetName", "engine", "json") VALUES (?, ?, ?, ?) '
    'ON CONFLICT ("uuid") DO UPDATE SET "presetName" = excluded."presetName", '
    '"engine" = excluded."engine", "json" = excluded."json"'
)


def records(round_index):
    body = "j" * 600
    return [
        ("%08X-0000-4000-8000-%012X" % (round_index, i), "Preset %d" % i, i % 16, body)
        for i in range(PRESETS)
    ]


def reference_ms():
    folder = tempfile.mkdtemp(prefix="orvel-upsert-reference-")
    try:
        db = sqlite3.connect(os.path.join(folder, "reference.sqlite"), isolation_level=None)
        db.execute("PRAGMA journal_mode = WAL")
        db.execute("PRAGMA synchronous = FULL")
        db.execute(SCHEMA)
        times = []
        for round_index in range(ROUNDS):
            rows = records(round_index)
            start = time.perf_counter()
            db.execute("BEGIN IMMEDIATE")
            db.executemany(UPSERT, rows)
            db.execute("COMMIT")
            times.append((time.perf_counter() - start) * 1000.0)
        db.close()
        times.sort()
        return times[len(times) // 2]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def store_ms(bench_binary):
    out = subprocess.run(
        [bench_binary, "--benchmark_filter=^BM_SavePresets10000(/|$)", "--benchmark_format=json",
         "--benchmark_repetitions=%d" % ROUNDS, "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    for run in json.loads(out)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}[run["time_unit"]]
            return run["real_time"] * scale
    raise RuntimeError("no median in the benchmark's report")


def main():
    reference = reference_ms()
    print("python sqlite3, %d upserts in one transaction: %.1f ms" % (PRESETS, reference))
    if len(sys.argv) > 1:
        store = store_ms(sys.argv[1])
        print("store savePresets, %d presets in one call:      %.1f ms" % (PRESETS, store))
        print("store / reference: %.2f" % (store / reference))


if __name__ == "__main__":
    main()
