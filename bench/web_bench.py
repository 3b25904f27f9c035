#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Requests per second of kalotrax-web for small sets, with and without PDF.

Usage: web_bench.py WEB CLI. Starts the server on a free loopback port, sends a
fixed number of requests from a few client threads, prints one row per kind.
"""

import concurrent.futures
import http.client
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time


def small_sets(rng):
    lines = []
    for _ in range(rng.randint(1, 3)):
        clauses = []
        for _ in range(rng.randint(2, 6)):
            lits = {("-x" if rng.random() < 0.5 else "x") + str(rng.randint(1, 5)) for _ in range(rng.randint(1, 3))}
            clauses.append("{" + ", ".join(sorted(lits)) + "}")
        lines.append(", ".join(clauses))
    return ("\n".join(lines) + "\n").encode()


def post(port, body, query):
    started = time.monotonic()
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    connection.request("POST", "/api/run" + query, body, {"Content-Type": "text/plain"})
    response = connection.getresponse()
    response.read()
    connection.close()
    if response.status != 200:
        raise RuntimeError("status %d" % response.status)
    return time.monotonic() - started


def main():
    web, cli = sys.argv[1], sys.argv[2]
    jobs = os.cpu_count() or 1
    clients = 2 * jobs
    with tempfile.TemporaryDirectory() as tmp:
        server = subprocess.Popen([web, "--port", "0", "--cli", cli, "--jobs", str(jobs), "--queue", "256"],
                                  stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=tmp))
        port = int(re.search(rb":(\d+)/", server.stderr.readline()).group(1))
        # The request log is not part of the measurement.
        drain = subprocess.Popen(["cat"], stdin=server.stderr, stdout=subprocess.DEVNULL)
        rng = random.Random(7)
        print("\nkalotrax-web, %d jobs, %d clients    requests   seconds     req/s  median ms" % (jobs, clients))
        try:
            for label, query, count in (("small sets, no PDF", "?pdf=0", 400), ("small sets, with PDF", "?pdf=1", 80)):
                bodies = [small_sets(rng) for _ in range(count)]
                post(port, bodies[0], query)  # warm-up
                started = time.monotonic()
                with concurrent.futures.ThreadPoolExecutor(clients) as pool:
                    latencies = list(pool.map(lambda b: post(port, b, query), bodies))
                seconds = time.monotonic() - started
                print("%-36s %8d %9.2f %9.1f %10.1f" % (label, count, seconds, count / seconds,
                                                          1000 * statistics.median(latencies)))
        finally:
            server.terminate()
            server.wait(timeout=60)
            drain.wait(timeout=10)


if __name__ == "__main__":
    main()
