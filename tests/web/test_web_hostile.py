#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kalotrax-web against hostile and unlucky clients: the real server on a loopback port.

Each case loads the server the way an attacker would, and checks that another client's small run
is still answered and that the server's memory stays bounded. The bounds are generous; the
figures themselves are measured by `make bench`.
"""

import contextlib
import http.client
import json
import os
import pathlib
import re
import resource
import selectors
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest

from web_fixture import HEAVY, WEB, Server, running_below

# Generous: the answer the bench measures comes in well under a second.
ANSWER_WITHIN = 10.0
MEMORY_MB = 200


def raise_descriptor_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 8192)), hard))


def sanitized(pid):
    return "libasan" in pathlib.Path("/proc/%d/maps" % pid).read_text()


def memory_limit_mb(pid):
    # AddressSanitizer keeps freed memory in its quarantine (256 MB by default) before reuse.
    return MEMORY_MB + (256 if sanitized(pid) else 0)


def peak_memory_mb(pid):
    for line in pathlib.Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0


def send_queues(port):
    """The bytes each connection of the server on `port` has in the kernel's send queue."""
    queued = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        for line in pathlib.Path(table).read_text().splitlines()[1:]:
            fields = line.split()
            if int(fields[1].rsplit(":", 1)[1], 16) == port and fields[3] == "01":  # established
                queued.append(int(fields[4].split(":")[0], 16))
    return queued


class Crowd:
    """`count` connections that send `opening`, then one byte of `drip` every `every` seconds."""

    def __init__(self, port, count, opening, drip=b"", every=1.0):
        self.sockets = []
        self.stop = threading.Event()
        for _ in range(count):
            s = socket.socket()
            s.settimeout(10)
            s.connect(("127.0.0.1", port))
            s.setblocking(False)
            with contextlib.suppress(OSError):
                s.send(opening)
            self.sockets.append(s)
        self.drip, self.every = drip, every
        self.thread = threading.Thread(target=self._trickle, daemon=True)
        self.thread.start()

    def _trickle(self):
        position = 0
        while self.drip and not self.stop.wait(self.every):
            byte = self.drip[position % len(self.drip):position % len(self.drip) + 1]
            position += 1
            for s in self.sockets:
                with contextlib.suppress(OSError):
                    s.send(byte)

    def open_count(self):
        """How many of the connections the server still holds open."""
        selector = selectors.DefaultSelector()
        for s in self.sockets:
            selector.register(s, selectors.EVENT_READ)
        closed = 0
        for key, _ in selector.select(timeout=0.2):
            try:
                if key.fileobj.recv(65536, socket.MSG_PEEK) == b"":
                    closed += 1
            except OSError:
                closed += 1
        selector.close()
        return len(self.sockets) - closed

    def close(self):
        self.stop.set()
        self.thread.join(timeout=10)
        for s in self.sockets:
            s.close()


def flood(port, head, body_byte=b"x", seconds=3.0):
    """Sends `head`, then `body_byte` as fast as the server takes it; the answer's status line."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(head)
        s.setblocking(False)
        chunk = body_byte * (65536 // len(body_byte))
        pending = chunk
        reply = b""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and b"\r\n" not in reply:
            with contextlib.suppress(BlockingIOError, InterruptedError):
                pending = pending[s.send(pending):] or chunk
            with contextlib.suppress(BlockingIOError, InterruptedError):
                got = s.recv(65536)
                if got == b"":
                    break
                reply += got
        return reply.split(b"\r\n", 1)[0].decode(errors="replace")


def many_headers(port, count):
    """A GET with `count` short headers; the status line, or "" when the server just closed."""
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        reply = b""
        try:
            s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            block = b"".join(b"X-%d: a\r\n" % i for i in range(10000))
            for _ in range(count // 10000):
                s.sendall(block)
            s.sendall(b"\r\n")
        except OSError:
            pass
        with contextlib.suppress(OSError):
            reply = s.recv(65536)
        return reply.split(b"\r\n", 1)[0].decode(errors="replace")


class HostileClients(unittest.TestCase):
    """One table: what the attackers do, and what the server must still do for everyone else."""

    @classmethod
    def setUpClass(cls):
        raise_descriptor_limit()

    def small_run_in_time(self, server):
        started = time.monotonic()
        status, _, answer = server.run("{x1}, {-x1}\n", "?pdf=0", timeout=ANSWER_WITHIN + 20)
        took = time.monotonic() - started
        self.assertEqual(status, 200)
        self.assertEqual(answer["sets"][0]["verdict"], "unerfüllbar")
        self.assertLess(took, ANSWER_WITHIN)

    def test_table(self):
        cases = [
            ("1000 idle connections", lambda port: Crowd(port, 1000, b"")),
            ("1000 connections trickling a head",
             lambda port: Crowd(port, 1000, b"GET / HTTP/1.1\r\n", b"X-Slow: abcdefghij\r\n", 0.5)),
            ("1000 connections trickling a body",
             lambda port: Crowd(port, 1000, b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                b"Content-Type: text/plain\r\nContent-Length: 1000000\r\n\r\n", b"{x1}\n", 0.5)),
        ]
        with Server("--jobs", "2") as server:
            for name, attack in cases:
                with self.subTest(attack=name):
                    crowd = attack(server.port)
                    try:
                        time.sleep(1.5)
                        self.small_run_in_time(server)
                        self.assertEqual(server.request("GET", "/")[0], 200)
                    finally:
                        crowd.close()
                    self.assertLess(peak_memory_mb(server.process.pid), memory_limit_mb(server.process.pid))
            self.assertTrue(server.alive())

    def test_slow_readers_of_a_large_document(self):
        # Each asks for a 30 MB document and reads nothing: what the server has in flight for it stays small.
        with Server("--jobs", "2") as server:
            _, _, answer = server.run(HEAVY, "?pdf=0")
            request = b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % answer["tex"].encode()
            readers = []
            try:
                for _ in range(900):
                    s = socket.socket()
                    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                    s.connect(("127.0.0.1", server.port))
                    s.sendall(request)
                    readers.append(s)
                time.sleep(2)
                queued = send_queues(server.port)
                self.assertGreaterEqual(len(queued), 900)
                self.assertLess(max(queued), 256 << 10)
                self.small_run_in_time(server)
                self.assertLess(peak_memory_mb(server.process.pid), memory_limit_mb(server.process.pid))
            finally:
                for s in readers:
                    s.close()

    def test_head_deadline_defeats_a_trickle(self):
        # A byte every half second would keep an inactivity timeout happy for ever.
        with Server() as server:
            crowd = Crowd(server.port, 20, b"GET / HTTP/1.1\r\n", b"X-Slow: abcdefghij\r\n", 0.5)
            try:
                deadline = time.monotonic() + 40
                while crowd.open_count() > 0 and time.monotonic() < deadline:
                    time.sleep(0.5)
                self.assertEqual(crowd.open_count(), 0)
            finally:
                crowd.close()

    def test_floods(self):
        cases = [  # what is sent, the status expected (or None: closed without one)
            ("3 million headers", lambda port: many_headers(port, 3_000_000), "431"),
            ("Content-Length: 100000000000",
             lambda port: flood(port, b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                                b"Content-Length: 100000000000\r\n\r\n"), "413"),
            ("a chunked body beyond --max-body",
             lambda port: flood(port, b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                                b"Transfer-Encoding: chunked\r\n\r\n", b"1\r\nx\r\n"), "413"),
        ]
        with Server() as server:
            for name, attack, status in cases:
                with self.subTest(attack=name):
                    started = time.monotonic()
                    with ThreadsOf(4, lambda: attack(server.port)) as results:
                        self.small_run_in_time(server)
                    for line in results:
                        self.assertIn(line.split(" ")[1] if line else "", (status, ""), line)
                    self.assertLess(time.monotonic() - started, 60)
                    self.assertLess(peak_memory_mb(server.process.pid), memory_limit_mb(server.process.pid))

    def test_a_full_crowd_makes_room(self):
        # At the connection limit the idlest connection gives way to a newcomer.
        with Server("--connections", "100") as server:
            crowd = Crowd(server.port, 100, b"")
            try:
                time.sleep(0.5)
                self.small_run_in_time(server)
                self.assertLess(crowd.open_count(), 100)
            finally:
                crowd.close()


def run_from(port, source, forwarded=None, text=b"{x1}, {-x1}\n", query="?pdf=0", timeout=ANSWER_WITHIN + 50):
    """POST /api/run from the address `source`, optionally with X-Forwarded-For; (status, JSON, seconds)."""
    started = time.monotonic()
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout, source_address=(source, 0))
    headers = {"Content-Type": "text/plain", **({"X-Forwarded-For": forwarded} if forwarded else {})}
    try:
        connection.request("POST", "/api/run" + query, text, headers)
        response = connection.getresponse()
        return response.status, json.loads(response.read()), time.monotonic() - started
    finally:
        connection.close()


class Shares(unittest.TestCase):
    """One client cannot take everyone's runs, queue places or body memory."""

    TRUSTED = ("--trusted-proxy", "127.0.0.1")
    CASES = [  # name, options, (source, X-Forwarded-For) of the greedy client and of the other, one client?
        ("two peers", (), ("127.0.0.1", None), ("127.0.0.2", None), False),
        ("two clients behind a trusted proxy", TRUSTED, ("127.0.0.1", "203.0.113.5"),
         ("127.0.0.1", "198.51.100.7, 203.0.113.6"), False),
        ("X-Forwarded-For from a proxy not trusted", (), ("127.0.0.1", "203.0.113.5"), ("127.0.0.1", "203.0.113.6"),
         True),
        ("IPv6 in one /64", TRUSTED, ("127.0.0.1", "2001:db8:1:2::5"), ("127.0.0.1", "2001:db8:1:2:ffff::6"), True),
        ("IPv6 in two /64", TRUSTED, ("127.0.0.1", "2001:db8:1:2::5"), ("127.0.0.1", "[2001:db8:1:3::5]"), False),
    ]

    def test_runs_and_queue_places(self):
        for name, options, greedy, other, one_client in self.CASES:
            with self.subTest(case=name), \
                    Server("--jobs", "2", "--client-runs", "1", "--client-queue", "1", "--timeout", "60", *options) as server:
                # The greedy client's share: one run under way, one waiting.
                for _ in range(2):
                    threading.Thread(target=with_suppressed, daemon=True,
                                     args=(lambda: run_from(server.port, *greedy, text=HEAVY.encode(), query=""),)).start()
                    time.sleep(0.3)
                status, answer, _ = run_from(server.port, *greedy)
                self.assertEqual(status, 429)
                self.assertIn("so viele Anfragen, wie einem Nutzer zustehen", answer["error"])
                status, answer, took = run_from(server.port, *other)
                self.assertEqual(status, 429 if one_client else 200, answer["error"])
                if not one_client:
                    self.assertLess(took, ANSWER_WITHIN)

    def test_body_memory(self):
        head = (b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                b"Content-Length: 100000\r\n\r\n")
        with Server("--max-body", "100000", "--client-body", "200000") as server:
            held = []
            try:
                for _ in range(2):  # held one byte short: the greedy client's whole share
                    s = socket.create_connection(("127.0.0.1", server.port), timeout=10, source_address=("127.0.0.1", 0))
                    s.sendall(head + b"x" * 99_999)
                    held.append(s)
                time.sleep(0.5)
                third = socket.create_connection(("127.0.0.1", server.port), timeout=10, source_address=("127.0.0.1", 0))
                held.append(third)
                with contextlib.suppress(OSError):
                    third.sendall(head + b"x" * 99_999)
                self.assertEqual(third.recv(65536).split(b"\r\n", 1)[0], b"HTTP/1.1 429 Too Many Requests")
                status, answer, took = run_from(server.port, "127.0.0.2")
                self.assertEqual(status, 200)
                self.assertLess(took, ANSWER_WITHIN)
            finally:
                for s in held:
                    s.close()

    def test_a_client_that_leaves_cancels_its_run_without_a_stream(self):
        with Server("--timeout", "60") as server:
            s = socket.create_connection(("127.0.0.1", server.port), timeout=10)
            body = HEAVY.encode()
            s.sendall(b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                      b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
            deadline = time.monotonic() + 30
            while not running_below(server.tmp.name, "pdflatex") and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertTrue(running_below(server.tmp.name, "pdflatex"))
            s.close()
            deadline = time.monotonic() + 10
            while (server.runs() or server.run_folders()) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual((server.runs(), server.run_folders()), ([], []))


class ThreadsOf:
    """Runs `work` on `count` threads while the block runs; the results after it."""

    def __init__(self, count, work):
        self.results = []
        self.threads = [threading.Thread(target=lambda: self.results.append(work()), daemon=True)
                        for _ in range(count)]

    def __enter__(self):
        for t in self.threads:
            t.start()
        return self.results

    def __exit__(self, *exc):
        for t in self.threads:
            t.join(timeout=60)


def raw_exchange(port, data, wait=5.0):
    """Sends `data` in one write; everything the server sends until it closes or falls silent."""
    with socket.create_connection(("127.0.0.1", port), timeout=wait) as s:
        s.sendall(data)
        reply = b""
        with contextlib.suppress(socket.timeout):
            while chunk := s.recv(65536):
                reply += chunk
        return reply


def statuses(reply):
    return [int(status) for status in re.findall(rb"HTTP/1\.1 (\d{3}) ", reply)]


class Http(unittest.TestCase):
    def test_pipelined_requests_answered_in_order(self):
        with Server() as server:
            three = (b"GET /kalotrax.svg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                     b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                     b"Content-Length: 5\r\n\r\n{x1}\n"
                     b"GET /nicht-da HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            reply = raw_exchange(server.port, three)
            self.assertEqual(statuses(reply), [200, 200, 404])
            self.assertIn(b'"verdict":"erf', reply)

    def test_framing(self):
        cases = [  # request, status
            (b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n{x1}\n",
             400),
            (b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
             b"Transfer-Encoding: chunked\r\n\r\n{x1}\n", 400),
            (b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n"
             b"Content-Type: text/plain\r\nConnection: close\r\n\r\n{x1}\n", 200),
            (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX: " + b"a" * 20000 + b"\r\n\r\n", 431),
            (b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n"
             b"Content-Type: text/plain\r\nConnection: close\r\n\r\n{x1}\n", 100),
        ]
        with Server() as server:
            for request, status in cases:
                with self.subTest(request=request[:60]):
                    self.assertEqual(statuses(raw_exchange(server.port, request))[:1], [status])

    def test_framing_a_proxy_could_read_otherwise(self):
        # Each request is followed by a smuggled one: answered only where the first was framed soundly.
        smuggled = b"GET /kalotrax.svg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
        run = b"POST /api/run?pdf=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
        chunks = b"5\r\n{x1}\n\r\n0\r\n\r\n"
        cases = [  # request, the statuses of everything answered
            (run + b"Transfer-Encoding: chunked\r\n\r\n" + chunks, [200, 200]),
            (run + b"Transfer-Encoding: chunked, gzip\r\n\r\n" + chunks, [400]),
            (run + b"Transfer-Encoding: gzip\r\n\r\n" + chunks, [400]),
            (run + b"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks, [400]),
            (run + b"Transfer-Encoding: gzip, chunked\r\n\r\n" + chunks, [501]),
            (run + b"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks, [501]),
            (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: attacker.example\r\n\r\n", [400]),
            (b"GET / HTTP/1.1\r\n\r\n", [400]),
            (b"GET /kalotrax.svg HTTP/1.0\r\n\r\n", [200]),
        ]
        with Server() as server:
            for request, expected in cases:
                with self.subTest(request=request[request.index(b"\r\n") + 2:][:90]):
                    self.assertEqual(statuses(raw_exchange(server.port, request + smuggled, wait=3)), expected)

    def test_a_stream_to_http_1_0_ends_with_the_connection(self):
        with Server() as server:
            sets = b"{x1}\n{x1}, {-x1}\n"
            reply = raw_exchange(server.port, b"POST /api/run?pdf=0&stream=1 HTTP/1.0\r\nContent-Type: text/plain\r\n"
                                              b"Content-Length: %d\r\n\r\n%s" % (len(sets), sets), wait=20)
            head, _, body = reply.partition(b"\r\n\r\n")
            self.assertIn(b"Connection: close", head)
            self.assertNotIn(b"Transfer-Encoding", head)
            self.assertNotIn(b"Content-Length", head)
            lines = [json.loads(line) for line in body.decode().splitlines()]
            self.assertIn("run", lines[0])
            self.assertEqual([line["verdict"] for line in lines[1:-1]], ["erfüllbar", "unerfüllbar"])
            self.assertIn("tex", lines[-1])

    def test_ranges(self):
        with Server() as server:
            _, _, answer = server.run("{x1}\n", "?pdf=0")
            whole = server.request("GET", answer["tex"])[2]
            size = len(whole)
            cases = [  # Range, status, body, Content-Range
                ("bytes=0-9", 206, whole[:10], "bytes 0-9/%d" % size),
                ("bytes=-5", 206, whole[-5:], "bytes %d-%d/%d" % (size - 5, size - 1, size)),
                ("bytes=10-", 206, whole[10:], "bytes 10-%d/%d" % (size - 1, size)),
                ("bytes=999999-", 416, b"", "bytes */%d" % size),
                ("bytes=0-1,5-6", 200, whole, None),
                ("Zeilen=1-2", 200, whole, None),
                ("bytes= 0-1", 200, whole, None),
                ("bytes=0 -1", 200, whole, None),
                ("bytes=0x1-2", 200, whole, None),
                ("bytes=+1-2", 200, whole, None),
                ("bytes=1234567890123456789-5", 200, whole, None),
                ("bytes=1-1234567890123456789", 200, whole, None),
                ("bytes=-", 200, whole, None),
                ("bytes=5-3", 200, whole, None),
                ("BYTES=2-4", 206, whole[2:5], "bytes 2-4/%d" % size),
                ("bytes=3-3", 206, whole[3:4], "bytes 3-3/%d" % size),
                ("bytes=0-999999", 206, whole, "bytes 0-%d/%d" % (size - 1, size)),
                ("bytes=-999999", 206, whole, "bytes 0-%d/%d" % (size - 1, size)),
                ("bytes=%d-" % size, 416, b"", "bytes */%d" % size),
            ]
            for header, status, body, content_range in cases:
                with self.subTest(range=header):
                    got, headers, data = server.request("GET", answer["tex"], headers={"Range": header})
                    self.assertEqual((got, data), (status, body))
                    self.assertEqual(headers.get("content-range"), content_range)


class Origins(unittest.TestCase):
    CASES = [  # headers beyond a text/plain body, status
        ({}, 200),
        ({"Host": "attacker.example"}, 403),
        ({"Host": "attacker.example:%(port)d"}, 403),
        ({"Host": "localhost:%(port)d"}, 200),
        ({"Host": "[::1]:%(port)d"}, 200),
        ({"Host": "127.0.0.2"}, 200),
        ({"Origin": "http://127.0.0.1:%(port)d", "Sec-Fetch-Site": "same-origin"}, 200),
        ({"Origin": "http://localhost:%(port)d"}, 200),
        ({"Origin": "http://evil.example"}, 403),
        ({"Origin": "null"}, 403),
        ({"Origin": "http://127.0.0.1:1"}, 403),
        ({"Origin": "http://localhost:1", "Sec-Fetch-Site": "same-site"}, 403),
        ({"Sec-Fetch-Site": "same-site"}, 403),
        ({"Sec-Fetch-Site": "cross-site"}, 403),
        ({"Sec-Fetch-Site": "none"}, 200),
        ({"Host": "kalotrax.example"}, 200),
        ({"Host": "127.0.0.1:8080", "Origin": "https://kalotrax.example"}, 200),
        ({"Host": "127.0.0.1:8080", "Origin": "https://kalotrax.example", "Sec-Fetch-Site": "same-origin"}, 200),
        ({"Origin": "https://kalotrax.example.evil"}, 403),
        ({"Content-Type": "application/x-www-form-urlencoded"}, 415),
        ({"Content-Type": "multipart/form-data; boundary=x"}, 415),
    ]

    def test_cases(self):
        with Server("--host", "kalotrax.example") as server:
            for extra, status in self.CASES:
                headers = {"Content-Type": "text/plain"}
                headers.update({k: (v % {"port": server.port}) for k, v in extra.items()})
                with self.subTest(headers=headers):
                    got, _, raw = server.request("POST", "/api/run?pdf=0", b"{x1}\n", headers)
                    self.assertEqual(got, status, raw[:300])
                    answer = json.loads(raw)
                    self.assertEqual(answer["sets"] != [], status == 200)
            # Pages and documents need the right Host too; a rebinding page can read nothing.
            self.assertEqual(server.request("GET", "/", headers={"Host": "attacker.example"})[0], 403)
            self.assertEqual(server.request("GET", "/", headers={"Host": "localhost"})[0], 200)


class Stopping(unittest.TestCase):
    def test_sigterm_ends_within_seconds_whatever_the_clients_do(self):
        with Server("--timeout", "30") as server:
            crowd = Crowd(server.port, 50, b"POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                           b"Content-Type: text/plain\r\nContent-Length: 100000\r\n\r\n", b"x", 0.5)
            heavy = threading.Thread(target=lambda: with_suppressed(lambda: server.run(HEAVY, timeout=60)), daemon=True)
            heavy.start()
            try:
                deadline = time.monotonic() + 30
                while not server.run_folders() and time.monotonic() < deadline:
                    time.sleep(0.1)
                time.sleep(0.5)
                started = time.monotonic()
                self.assertEqual(server.stop(), 0)
                self.assertLess(time.monotonic() - started, 10)
            finally:
                crowd.close()
            heavy.join(timeout=30)
        self.assertEqual(server.left, [])

    def test_sigterm_gives_a_stream_its_last_line(self):
        with Server("--timeout", "60") as server:
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
            connection.request("POST", "/api/run?stream=1", HEAVY.encode(), {"Content-Type": "text/plain"})
            response = connection.getresponse()
            first = [json.loads(response.readline()) for _ in range(2)]
            self.assertEqual(first[1]["set"], 1)
            started = time.monotonic()
            server.process.send_signal(signal.SIGTERM)
            rest = [json.loads(line) for line in response.read().decode().splitlines()]
            connection.close()
            self.assertLess(time.monotonic() - started, 2)
            self.assertIn("Der Server wurde beendet", rest[-1]["error"])
            self.assertEqual(rest[-1]["errorKind"], "server_stopped")
            self.assertIsNone(rest[-1]["tex"])
            self.assertEqual(server.stop(), 0)
        self.assertEqual(server.left, [])

    def test_sigkill_leaves_no_orphans_and_the_next_server_clears_up(self):
        server = Server("--timeout", "60")
        folder = server.tmp.name
        try:
            heavy = threading.Thread(target=lambda: with_suppressed(lambda: server.run(HEAVY, timeout=60)),
                                     daemon=True)
            heavy.start()
            # Until pdflatex (a grandchild of the server) runs for this server's folder.
            deadline = time.monotonic() + 60
            while not running_below(folder, "pdflatex") and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertTrue(running_below(folder, "pdflatex"))
            server.process.send_signal(signal.SIGKILL)
            server.process.wait(timeout=30)
            deadline = time.monotonic() + 30
            while running_below(folder) and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(running_below(folder), [])
            self.assertEqual(len(list(pathlib.Path(folder).glob("kalotrax-web-*"))), 1)
            # The next server on the same TMPDIR deletes the dead one's folder.
            second = subprocess.Popen([WEB, "--port", "0"], stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=folder))
            self.assertIn("bereit auf", second.stderr.readline().decode())
            self.assertEqual(len(list(pathlib.Path(folder).glob("kalotrax-web-*"))), 1)
            second.send_signal(signal.SIGTERM)
            self.assertEqual(second.wait(timeout=30), 0)
            second.stderr.close()
            self.assertEqual(list(pathlib.Path(folder).iterdir()), [])
        finally:
            server.process.stderr.close()
            server.tmp.cleanup()


def processes_below(folder, name):
    """{pid: parent pid} of the live processes named `name` whose working folder lies below `folder`."""
    found = {}
    for proc in pathlib.Path("/proc").iterdir():
        try:
            if proc.name.isdigit() and os.readlink(proc / "cwd").startswith(folder) and \
                    (proc / "comm").read_text().strip() == name:
                found[int(proc.name)] = int((proc / "stat").read_text().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError):
            continue
    return found


def limits_of(pid):
    """The soft limits of a process as /proc shows them: {"Max cpu time": "61", ...}."""
    lines = pathlib.Path("/proc/%d/limits" % pid).read_text().splitlines()[1:]
    return {line[:26].strip(): line[26:].split()[0] for line in lines}


class Runs(unittest.TestCase):
    def test_one_starter_starts_every_run_with_its_limits(self):
        # Not the threaded server forks the runs, nor a watcher per run: one small starter does.
        with Server("--jobs", "2", "--client-runs", "2", "--timeout", "60") as server:
            for _ in range(2):
                threading.Thread(target=lambda: with_suppressed(lambda: server.run(HEAVY, timeout=90)),
                                 daemon=True).start()
            deadline = time.monotonic() + 60
            while len(processes_below(server.tmp.name, "pdflatex")) < 2 and time.monotonic() < deadline:
                time.sleep(0.2)
            runs = processes_below(server.tmp.name, "kalotrax-cli")
            self.assertEqual(len(runs), 2)
            starters = set(runs.values())
            self.assertEqual(len(starters), 1)
            children = subprocess.run(["pgrep", "-P", str(server.process.pid)], capture_output=True, text=True)
            self.assertEqual([int(pid) for pid in children.stdout.split()], list(starters))
            asan = sanitized(server.process.pid)
            for pid in runs:
                limits = limits_of(pid)
                self.assertEqual((limits["Max cpu time"], limits["Max file size"], limits["Max core file size"]),
                                 ("61", str(32 << 20), "0"))
                self.assertEqual(limits["Max address space"], "unlimited" if asan else str(2 << 30))
                self.assertEqual(os.getpgid(pid), pid)


@contextlib.contextmanager
def small_tmpfs(megabytes):
    """A tmpfs of its own (root only, as in CI); its path."""
    folder = tempfile.mkdtemp(prefix="kalotrax-web19-tmpfs-")
    try:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dm" % megabytes, "tmpfs", folder], check=True,
                       capture_output=True)
        try:
            yield folder
        finally:
            subprocess.run(["umount", folder], check=True)
    finally:
        os.rmdir(folder)


def disk_used(mount):
    """What the file system at `mount` holds, files deleted but still open included."""
    disk = os.statvfs(mount)
    return (disk.f_blocks - disk.f_bfree) * disk.f_frsize


def slow_reader(port, path):
    """A connection that asks for `path` and reads nothing."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.connect(("127.0.0.1", port))
    s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % path.encode())
    return s


def beside_the_runs(server):
    """What the server keeps on disk outside its runs' folders (its own files, made at start)."""
    return sum(p.lstat().st_blocks * 512 for p in pathlib.Path(server.tmp.name).rglob("*")
               if not any(part.startswith("run-") for part in p.parts))


def used_bytes(folder):
    return sum(p.lstat().st_blocks * 512 for p in pathlib.Path(folder).rglob("*"))


# About 1.2 MB and 3.6 MB of document.
MEDIUM = "\n".join(HEAVY.splitlines()[:4]) + "\n"
LARGE = "\n".join(HEAVY.splitlines()[:12]) + "\n"


@unittest.skipUnless(os.geteuid() == 0, "needs root to mount a small tmpfs (CI runs as root)")
class DiskBudget(unittest.TestCase):
    def test_a_full_disk_evicts_the_oldest_runs(self):
        with small_tmpfs(24) as disk, Server("--max-document", str(4 << 20), tmp_parent=disk) as server:
            answers = [server.run(MEDIUM, "?pdf=0")[2] for _ in range(30)]
            for answer in answers:
                self.assertIsNone(answer["error"])
                self.assertIsNotNone(answer["tex"])
            self.assertEqual(server.request("GET", answers[-1]["tex"])[0], 200)
            self.assertEqual(server.request("GET", answers[0]["tex"])[0], 404)

    def test_the_budget_holds(self):
        budget = 12 << 20
        with small_tmpfs(64) as disk, Server("--max-document", str(2 << 20), "--store-max", str(budget),
                                            tmp_parent=disk) as server:
            for _ in range(20):
                status, _, answer = server.run(MEDIUM, "?pdf=0")
                self.assertEqual((status, answer["error"]), (200, None))
                # The server's folder; the pdflatex format's folder beside it is outside the budget.
                self.assertLessEqual(sum(used_bytes(f) for f in pathlib.Path(server.tmp.name).glob("kalotrax-web-*")),
                                     budget)
            self.assertEqual(server.request("GET", answer["tex"])[0], 200)
            self.assertLess(len(server.run_folders()), 20)

    def test_documents_being_sent_stay_within_the_budget(self):
        # Each 3.6 MB document is asked for and not read: it is still being sent when its run is evicted.
        budget = 24 << 20
        with small_tmpfs(128) as disk, Server("--max-document", str(4 << 20), "--store-max", str(budget),
                                             tmp_parent=disk) as server:
            readers, statuses = [], []
            try:
                for _ in range(12):
                    status, _, answer = server.run(LARGE, "?pdf=0")
                    statuses.append(status)
                    if status == 200:
                        readers.append(slow_reader(server.port, answer["tex"]))
                    time.sleep(0.2)
                    self.assertLessEqual(disk_used(disk) - beside_the_runs(server), budget)
                self.assertIn(503, statuses)
            finally:
                for s in readers:
                    s.close()
            deadline = time.monotonic() + 10
            while server.run(LARGE, "?pdf=0")[0] != 200 and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(server.run(LARGE, "?pdf=0")[0], 200)

    def test_a_document_over_its_limit_is_not_kept(self):
        with small_tmpfs(64) as disk, Server("--max-document", str(4 << 20), tmp_parent=disk) as server:
            status, _, answer = server.run(HEAVY)
            self.assertEqual(status, 200)
            self.assertRegex(answer["error"], r"^Die Dateien des Laufs wurden zu groß \(\.TEX \d,\d MB, mehr als 4 MiB\)")
            self.assertEqual(answer["errorKind"], "documents_too_large")
            self.assertIsNone(answer["tex"])
            self.assertIsNone(answer["pdf"])
            self.assertGreater(len(answer["sets"]), 0)
            self.assertEqual(server.run_folders(), [])


def with_suppressed(work):
    with contextlib.suppress(Exception):
        work()


if __name__ == "__main__":
    unittest.main(verbosity=2)
