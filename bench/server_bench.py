#!/usr/bin/env python3
"""The score server measured side by side in one run, on 127.0.0.1 only, each phase bounded in time:
games verified per second per core, GET /api/table latency with 32 readers while uploads are
verified, and the server's peak memory under a flood of uploads.

Usage: bench/server_bench.py [BUILD_DIR] [SECONDS_PER_PHASE]   (default: build, 10)
"""
import http.client
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
phase_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
program = os.path.join(build, "tervik-scores")
golden = os.path.join(here, "..", "tests", "replay", "golden")
game = open(os.path.join(golden, "long.tvr"), "rb").read()


def start(workers, queue, folder):
    p = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--data", folder,
                          "--workers", str(workers), "--queue", str(queue),
                          "--uploads-per-minute", "1e9", "--upload-burst", "1e9"],
                         stdout=subprocess.PIPE, text=True)
    line = p.stdout.readline()
    m = re.search(r":(\d+)$", line.strip())
    if not m:
        p.kill()
        sys.exit("tervik-scores did not start: " + line)
    return p, int(m.group(1))


def request(port, method, path, body=None):
    """The status (0: the connection failed) and the seconds the answer took."""
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    headers = {"Content-Type": "application/octet-stream"} if body is not None else {}
    t = time.perf_counter()
    try:
        c.request(method, path, body=body, headers=headers)
        r = c.getresponse()
        r.read()
        status = r.status
    except OSError:
        status = 0
    finally:
        c.close()
    return status, time.perf_counter() - t


def upload(port, name, body=game):
    return request(port, "POST", "/api/games?" + urllib.parse.urlencode({"name": name}), body)


def run_for(seconds, count, job):
    """Runs job(i) over and over in `count` threads for `seconds`; returns each thread's results."""
    until = time.monotonic() + seconds
    results = [[] for _ in range(count)]

    def loop(i):
        while time.monotonic() < until:
            results[i].append(job(i))

    threads = [threading.Thread(target=loop, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return [r for rs in results for r in rs]


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


def main():
    cores = os.cpu_count() or 1
    with tempfile.TemporaryDirectory() as folder:
        # 1. One worker, kept busy: games verified per second on one core.
        p, port = start(1, 8, os.path.join(folder, "one"))
        done = run_for(phase_seconds, 2, lambda i: upload(port, "bench"))
        ok = sum(1 for s, _ in done if s in (200, 201))
        per_core = ok / phase_seconds
        p.terminate(), p.wait()

        # 2. Uploads on every core and 32 readers of the table at once.
        p, port = start(cores, 4 * cores, os.path.join(folder, "all"))
        upload(port, "seed")
        stop = threading.Event()
        verified = []

        def uploader(i):
            while not stop.is_set():
                verified.append(upload(port, f"up{i}")[0])

        ups = [threading.Thread(target=uploader, args=(i,)) for i in range(cores + 1)]
        for t in ups:
            t.start()
        reads = run_for(phase_seconds, 32, lambda i: request(port, "GET", "/api/table"))
        stop.set()
        for t in ups:
            t.join()
        lat = sorted(t for s, t in reads if s == 200)
        p50 = statistics.median(lat) * 1000
        p99 = lat[int(len(lat) * 0.99) - 1] * 1000
        p.terminate(), p.wait()

        # 3. A flood: 64 clients at once, games and near-limit junk, against a bounded queue.
        p, port = start(cores, 4 * cores, os.path.join(folder, "flood"))
        junk = os.urandom(1 << 20)
        flood = run_for(phase_seconds, 64,
                        lambda i: upload(port, "flood", game if i % 2 else junk)[0])
        peak = peak_kib(p.pid)
        p.terminate(), p.wait()

    busy = sum(1 for s in flood if s == 503)
    unanswered = {"flood": sum(1 for s in flood if s == 0),
                  "uploads beside the readers": sum(1 for s in verified if s == 0),
                  "reads": sum(1 for s, _ in reads if s != 200)}
    print(f"cores: {cores}")
    print(f"verified per second per core (long.tvr, 48 rows): {per_core:.1f}")
    print(f"GET /api/table, 32 readers while {len(verified)} uploads were verified: "
          f"{len(lat)} reads, p50 {p50:.2f} ms, p99 {p99:.2f} ms")
    print(f"flood of 64 clients ({len(flood)} uploads, {busy} answered 503): "
          f"peak memory {peak / 1024:.1f} MiB")
    print(f"requests without an answer (reads: not 200): {unanswered}")


if __name__ == "__main__":
    main()
