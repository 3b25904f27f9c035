#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Requests per second of kalotrax-web for small sets, with and without PDF; hostile clients.

Usage: web_bench.py WEB CLI. With BENCH_WEB_BEFORE=DIR (the build folder of the
build before: DIR/src/web/kalotrax-web, DIR/src/cli/kalotrax-cli) the wrk rows are
measured against it too. Starts the server on a free loopback port, sends a
fixed number of requests from a few client threads, prints one row per kind.
Then the hostile-clients rows: another client's small run while 1,000
connections sit idle or trickle heads or bodies (target: answered within 1 s,
the server under 200 MB), and how long SIGTERM takes with such a crowd and a
run under way (target: 2 s). The peaks of the whole service (server, runs and
their pdflatex) under the PDF load show what the unit's MemoryMax, TasksMax
and LimitNOFILE must cover.
"""

import concurrent.futures
import contextlib
import http.client
import json
import os
import pathlib
import random
import re
import resource
import signal
import socket
import threading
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


def service_peaks(server_pid, folder, stop, peaks):
    """Samples memory (MB), tasks and the server's descriptors of everything working for the server."""
    while not stop.wait(0.05):
        rss, tasks = 0, 0
        for proc in pathlib.Path("/proc").iterdir():
            if not proc.name.isdigit():
                continue
            try:
                mine = int(proc.name) == server_pid or os.readlink(proc / "cwd").startswith(folder)
                if not mine:
                    continue
                status = dict(line.split(":", 1) for line in (proc / "status").read_text().splitlines() if ":" in line)
                rss += int(status.get("VmRSS", "0 kB").split()[0])
                tasks += int(status.get("Threads", "1"))
            except (OSError, ValueError):
                continue
        with contextlib.suppress(OSError):
            peaks["fds"] = max(peaks.get("fds", 0), len(os.listdir("/proc/%d/fd" % server_pid)))
        peaks["mb"] = max(peaks.get("mb", 0), rss / 1024)
        peaks["tasks"] = max(peaks.get("tasks", 0), tasks)


def server_peak_mb(pid):
    for line in pathlib.Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0


class Crowd:
    """`count` connections that send `opening`, then `drip` a byte at a time every half second."""

    def __init__(self, port, count, opening, drip=b""):
        self.sockets = [socket.create_connection(("127.0.0.1", port)) for _ in range(count)]
        for s in self.sockets:
            s.setblocking(False)
            s.send(opening)
        self.drip, self.stop = drip, threading.Event()
        self.thread = threading.Thread(target=self.trickle, daemon=True)
        self.thread.start()

    def trickle(self):
        i = 0
        while self.drip and not self.stop.wait(0.5):
            for s in self.sockets:
                try:
                    s.send(self.drip[i % len(self.drip):][:1])
                except OSError:
                    pass
            i += 1

    def close(self):
        self.stop.set()
        self.thread.join()
        for s in self.sockets:
            s.close()


CROWDS = [
    ("1000 idle connections", b"", b""),
    ("1000 connections trickling a head", b"GET / HTTP/1.1\r\n", b"X-Slow: abcdefghij\r\n"),
    ("1000 connections trickling a body", b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain"
     b"\r\nContent-Length: 1000000\r\n\r\n", b"{x1}\n"),
]


@contextlib.contextmanager
def server_on(web, cli, tmp, *options):
    """kalotrax-web on a free port with its runs under `tmp`: (process, port).
    The request log is not part of the measurement."""
    server = subprocess.Popen([web, "--port", "0", "--cli", cli, *options], stderr=subprocess.PIPE,
                              env=dict(os.environ, TMPDIR=tmp))
    port = int(re.search(rb":(\d+)/", server.stderr.readline()).group(1))
    drain = subprocess.Popen(["cat"], stdin=server.stderr, stdout=subprocess.DEVNULL)
    try:
        yield server, port
    finally:
        if server.poll() is None:
            server.terminate()
            server.wait(timeout=60)
        drain.wait(timeout=10)


def hostile(web, cli):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 8192)), hard))
    print("\nkalotrax-web, hostile clients              small run ms (target <= 1000)  server MB (target < 200)")
    with tempfile.TemporaryDirectory() as tmp, server_on(web, cli, tmp, "--jobs", "2") as (server, port):
        for label, opening, drip in CROWDS:
            crowd = Crowd(port, 1000, opening, drip)
            time.sleep(2)
            latencies = [post(port, b"{x1}, {-x1}\n", "?pdf=0") for _ in range(10)]
            crowd.close()
            print("%-44s %12.0f %28.0f" % (label, 1000 * max(latencies), server_peak_mb(server.pid)))
        share_row(port, server)
        slow_readers_row(port, server)
        crowd = Crowd(port, 1000, CROWDS[2][1], CROWDS[2][2])
        threading.Thread(target=lambda: post_quietly(port, HEAVY_SETS), daemon=True).start()
        time.sleep(1)
        started = time.monotonic()
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=60)
        print("%-44s %12.0f ms (target <= 2000)" % ("SIGTERM with those and a run under way",
                                                    1000 * (time.monotonic() - started)))
        crowd.close()
    disk_row(web, cli)


HEAVY_SETS = ("\n".join(["{x1, x2, x3, x4}, {-x1, -x2}, {-x3, -x4}, {x1, -x3}, {x2, -x4}"] * 20000) + "\n").encode()


def post_from(port, source, body, query="?pdf=0"):
    """POST /api/run from the address `source`: (status, seconds)."""
    started = time.monotonic()
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120, source_address=(source, 0))
    try:
        connection.request("POST", "/api/run" + query, body, {"Content-Type": "text/plain"})
        response = connection.getresponse()
        response.read()
        return response.status, time.monotonic() - started
    finally:
        connection.close()


def share_row(port, server):
    """One client holds 64 bodies of 1 MiB one byte short and keeps runs with PDF going; another runs."""
    head = (b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
            b"Content-Length: 1048576\r\n\r\n")
    bodies = []
    for _ in range(64):
        s = socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.1", 0))
        s.setblocking(False)
        with contextlib.suppress(OSError):
            s.send(head + b"x" * 1048575)
        bodies.append(s)
    stop = threading.Event()

    def greedy():
        while not stop.is_set():
            with contextlib.suppress(Exception):
                post_from(port, "127.0.0.1", HEAVY_SETS[:len(HEAVY_SETS) // 20], "")
    threads = [threading.Thread(target=greedy, daemon=True) for _ in range(40)]
    for t in threads:
        t.start()
    time.sleep(2)
    answers = [post_from(port, "127.0.0.2", b"{x1}, {-x1}\n") for _ in range(10)]
    stop.set()
    for s in bodies:
        s.close()
    print("%-44s %12.0f %28.0f   (other client refused: %d of 10)"
          % ("one client's bodies and runs, another's run", 1000 * max(t for _, t in answers),
             server_peak_mb(server.pid), sum(1 for status, _ in answers if status != 200)))
    for t in threads:
        t.join(timeout=60)


def send_queues(port):
    """The bytes each connection of the server on `port` has in the kernel's send queue."""
    queued = []
    for line in pathlib.Path("/proc/net/tcp").read_text().splitlines()[1:]:
        fields = line.split()
        if int(fields[1].rsplit(":", 1)[1], 16) == port and fields[3] == "01":
            queued.append(int(fields[4].split(":")[0], 16))
    return queued


def slow_readers_row(port, server):
    """900 connections ask for a large document and read nothing; another client's small run."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    connection.request("POST", "/api/run?pdf=0", HEAVY_SETS[:len(HEAVY_SETS) // 4], {"Content-Type": "text/plain"})
    tex = json.loads(connection.getresponse().read())["tex"]
    connection.close()
    readers = []
    for _ in range(900):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.connect(("127.0.0.1", port))
        s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % tex.encode())
        readers.append(s)
    time.sleep(2)
    queued = send_queues(port)
    latencies = [post(port, b"{x1}, {-x1}\n", "?pdf=0") for _ in range(10)]
    print("%-44s %12.0f %28.0f   (kernel send queues: %.0f MB, at most %.0f KiB each)"
          % ("900 slow readers of a large document", 1000 * max(latencies), server_peak_mb(server.pid),
             sum(queued) / 1e6, max(queued, default=0) / 1024))
    for s in readers:
        s.close()


def disk_row(web, cli):
    """Runs whose documents are asked for and not read: the disk they hold against --store-max."""
    budget = 24 << 20
    with tempfile.TemporaryDirectory() as tmp, \
            server_on(web, cli, tmp, "--max-document", str(4 << 20), "--store-max", str(budget)) as (server, port):
        body = ("\n".join(["{x1, x2, x3, x4}, {-x1, -x2}, {-x3, -x4}, {x1, -x3}, {x2, -x4}"] * 3000) + "\n").encode()
        readers, peak = [], 0
        for _ in range(12):
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
            connection.request("POST", "/api/run?pdf=0", body, {"Content-Type": "text/plain"})
            response = connection.getresponse()
            answer = json.loads(response.read())
            connection.close()
            if response.status == 200 and answer["tex"]:
                s = socket.socket()
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                s.connect(("127.0.0.1", port))
                s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % answer["tex"].encode())
                readers.append(s)
            time.sleep(0.2)
            peak = max(peak, runs_on_disk(server.pid, tmp))
        print("%-44s %12.1f MB on disk at most (budget %d MiB)" % ("12 documents sent while runs are evicted",
                                                                  peak / 1e6, budget >> 20))
        for s in readers:
            s.close()


def runs_on_disk(pid, tmp):
    """The bytes of the runs' folders under `tmp`, with the deleted files the server still holds open."""
    files = sum(p.lstat().st_blocks * 512 for p in pathlib.Path(tmp).rglob("*")
                if any(part.startswith("run-") for part in p.parts))
    for fd in pathlib.Path("/proc/%d/fd" % pid).iterdir():
        with contextlib.suppress(OSError):
            if os.readlink(fd).endswith(" (deleted)"):
                files += os.stat(fd).st_blocks * 512
    return files


WRK_SCRIPT = """wrk.method = "POST"
wrk.headers["Content-Type"] = "text/plain"
wrk.body = "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\\n{x1}, {-x1}\\n"
"""
WRK_BODY = b"{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x1}, {-x1}\n"


def wrk_rate(port, query, seconds):
    """Requests per second of `wrk -c 8` posting the two sets, answered with 2xx."""
    with tempfile.NamedTemporaryFile("w", suffix=".lua") as script:
        script.write(WRK_SCRIPT)
        script.flush()
        done = subprocess.run(["wrk", "-t", "4", "-c", "8", "-d", "%ds" % seconds, "-s", script.name,
                               "http://127.0.0.1:%d/api/run%s" % (port, query)], capture_output=True, text=True)
    if "Non-2xx" in done.stdout:
        raise RuntimeError("wrk saw failures: " + done.stdout)
    return float(re.search(r"Requests/sec:\s+([\d.]+)", done.stdout).group(1))


def shell_loop_rate(cli, pdf, count):
    """Runs per second of the server's child command from a shell loop, 8 at a time, each in a fresh folder."""
    with tempfile.TemporaryDirectory() as tmp:
        source = pathlib.Path(tmp) / "input.txt"
        source.write_bytes(WRK_BODY)
        command = ('d=$(mktemp -d -p "%s") && cp "%s" "$d/eingabe.txt" && cd "$d" && TMPDIR="$d" "%s" --json --modell '
                   '--threads=1 %s--output=AUSGABE -- eingabe.txt >/dev/null; rm -rf "$d"'
                   % (tmp, source, os.path.abspath(cli), "--pdf " if pdf else ""))
        started = time.monotonic()
        subprocess.run(["xargs", "-P8", "-n1", "sh", "-c", command + " #"], input="\n".join(map(str, range(count))),
                       text=True, check=True)
        return count / (time.monotonic() - started)


def spawn_rows(web, cli, before):
    """The server under 8 clients against the same runs from a shell loop, and against the build before."""
    print("\nkalotrax-web, 8 clients (wrk -c 8)       req/s    shell loop runs/s   ratio")
    builds = [("this build", web, cli)] + ([("build before", before + "/src/web/kalotrax-web",
                                             before + "/src/cli/kalotrax-cli")] if before else [])
    rates = {}
    for label, query, pdf, seconds, loops in (("no PDF", "?pdf=0", False, 8, 4000), ("with PDF", "?pdf=1", True, 8, 400)):
        loop = shell_loop_rate(cli, pdf, loops)
        for name, server_web, server_cli in builds:
            with tempfile.TemporaryDirectory() as tmp, \
                    server_on(server_web, server_cli, tmp, "--jobs", str(os.cpu_count() or 1), "--queue", "256") as (_, port):
                wrk_rate(port, query, 1)  # warm-up
                rates[(name, label)] = wrk_rate(port, query, seconds)
            print("%-38s %9.1f %17.1f %9.2f%s" % ("%s, %s" % (label, name), rates[(name, label)], loop,
                                                   rates[(name, label)] / loop,
                                                   " (target >= 1)" if label == "no PDF" and name == "this build" else ""))
    if before:
        print("with PDF, this build / build before: %.2f (target >= 2)"
              % (rates[("this build", "with PDF")] / rates[("build before", "with PDF")]))


def post_quietly(port, body):
    try:
        post(port, body, "")
    except Exception:  # the server went away under it, as meant
        pass


def page_rows(web, cli, before):
    """The page in a headless Chromium: for the large steps and the largest inputs of the browser's
    test, the longest task of the main thread and the time from Start until the results are shown,
    without PDF."""
    os.environ.setdefault("KALOTRAX_WEB", web)
    os.environ.setdefault("KALOTRAX_CLI", cli)
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "web"))
    from test_web_budget import LARGE_INPUTS, LONG_TASKS, shown, steps_of
    from test_web_page import browser
    from web_fixture import ROOMY
    from selenium.common.exceptions import WebDriverException
    print("\nkalotrax-web's page, headless Chromium        longest task ms (target <= 200)   shown after s")
    builds = [("this build", web, cli)] + ([("build before", before + "/src/web/kalotrax-web",
                                             before + "/src/cli/kalotrax-cli")] if before else [])
    for name, server_web, server_cli in builds:
        inputs = [("38 KB, 4 sets of 99 steps", steps_of(4, 1100)), ("7.9 KB, 1 set of 99 steps", steps_of(1, 900))]
        for label, text in inputs + [(label, make()) for label, make in LARGE_INPUTS]:
            with tempfile.TemporaryDirectory() as tmp, tempfile.TemporaryDirectory() as profile, \
                    server_on(server_web, server_cli, tmp, "--timeout", "60", *ROOMY) as (_, port):
                driver = browser(profile)
                started = time.monotonic()
                try:
                    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LONG_TASKS})
                    driver.set_script_timeout(1800)
                    tasks, seconds = shown(driver, port, text, False)
                    figures = "%15.0f %30.1f" % (max(tasks, default=0), seconds)
                except WebDriverException as error:  # the page of a build before may not survive
                    figures = "%s after %.0f s" % (error.msg, time.monotonic() - started)
                finally:
                    driver.quit()
            print("%-44s %s" % ("%s, %s" % (label, name), figures), flush=True)


def main():
    web, cli = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    jobs = os.cpu_count() or 1
    clients = 2 * jobs
    options = ("--jobs", str(jobs), "--queue", "256")
    with tempfile.TemporaryDirectory() as tmp, server_on(web, cli, tmp, *options) as (server, port):
        rng = random.Random(7)
        print("\nkalotrax-web, %d jobs, %d clients    requests   seconds     req/s  median ms" % (jobs, clients))
        peaks, stop = {}, threading.Event()
        sampler = threading.Thread(target=service_peaks, args=(server.pid, tmp, stop, peaks), daemon=True)
        sampler.start()
        for label, query, count in (("small sets, no PDF", "?pdf=0", 400), ("small sets, with PDF", "?pdf=1", 80)):
            bodies = [small_sets(rng) for _ in range(count)]
            post(port, bodies[0], query)  # warm-up
            started = time.monotonic()
            with concurrent.futures.ThreadPoolExecutor(clients) as pool:
                latencies = list(pool.map(lambda b: post(port, b, query), bodies))
            seconds = time.monotonic() - started
            print("%-36s %8d %9.2f %9.1f %10.1f" % (label, count, seconds, count / seconds,
                                                      1000 * statistics.median(latencies)))
        stop.set()
        sampler.join()
        print("whole service at its peak: %.0f MB, %d tasks, %d descriptors of the server "
              "(unit: MemoryMax=4G, TasksMax=512, LimitNOFILE=4096)" % (peaks["mb"], peaks["tasks"], peaks["fds"]))
    spawn_rows(web, cli, os.environ.get("BENCH_WEB_BEFORE"))
    hostile(web, cli)
    page_rows(web, cli, os.environ.get("BENCH_WEB_BEFORE"))


if __name__ == "__main__":
    main()
