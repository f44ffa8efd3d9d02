#!/usr/bin/env python3
"""Whole-process comparisons against the peer editors, and the goal table `make bench` ends with.

Each program runs under a private virtual display with a private profile. An open is timed from
the start of the process until its window is shown and it has used no CPU for half a second (the
time of the last CPU use counts), twice for every program and file, the faster counting; peak
resident memory is VmHWM. An action (a key sent to the
window) costs the CPU time the process uses until it is idle again. The in-process ratios written
by the bench programs (PENWICK_BENCH_RESULTS) join the table.

Usage: peers.py PENWICK_BINARY RESULTS_FILE
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

IDLE_S = 0.5
IDLE_TRACE_S = 3  # how long an open window is watched for the CPU it uses doing nothing
BUSY_NS_PER_POLL = 2_000_000  # per 20 ms poll
TIMEOUT_S = 300
# PENWICK_BENCH_SCALE=10 makes every fixture ten times smaller (a quick trial of this script).
MB = 1000 * 1000 // int(os.environ.get("PENWICK_BENCH_SCALE", "1"))


def write_fixture(path, size, words, encoding):
    # Lines of words, 60 bytes long on average (in UTF-8).
    rnd = random.Random(7)
    lines = []
    for _ in range(4000):
        target = rnd.randint(20, 100)
        line = ""
        while len(line.encode("utf-8")) < target:
            line += rnd.choice(words) + " "
        lines.append(line.rstrip() + "\n")
    block = "".join(lines).encode(encoding)
    with open(path, "wb") as f:
        written = 0
        while written < size:
            f.write(block)
            written += len(block)


def cpu_ns(pid):
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total


def hwm_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return 0


def window_of(pid, env):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                       capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[-1] if ids else None


def wait_idle(pid, env, need_window=True, start=None):
    """Waits until the process has a window (when asked) and used no CPU for IDLE_S. Returns the
    time of its last CPU use (seconds since start) and its window."""
    start = start or time.monotonic()
    last_cpu, last_change, window = cpu_ns(pid), time.monotonic(), None
    while time.monotonic() - start < TIMEOUT_S:
        time.sleep(0.02)
        if not os.path.exists(f"/proc/{pid}/stat"):
            return None, window
        now_cpu = cpu_ns(pid)
        now = time.monotonic()
        # A blinking caret costs a little now and then; being busy means more than a tenth of a core.
        if now_cpu - last_cpu > BUSY_NS_PER_POLL:
            last_change = now
        last_cpu = now_cpu
        if need_window and not window:
            window = window_of(pid, env)
            if window:
                last_change = max(last_change, now)
        if (window or not need_window) and now - last_change >= IDLE_S:
            return last_change - start, window
    return None, window


class Display:
    def __enter__(self):
        for n in range(180, 260):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            self.proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}") or self.proc.poll() is not None:
                    break
                time.sleep(0.05)
            if self.proc.poll() is None:
                self.name = f":{n}"
                return self
        raise FileNotFoundError("no virtual display could be started")

    def __exit__(self, *a):
        self.proc.terminate()
        self.proc.wait()


def run_open(cmd, file, display, actions=(), idle_trace=False):
    home = tempfile.mkdtemp(prefix="penwick-peer-")
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/config",
               XDG_DATA_HOME=home + "/data", XDG_STATE_HOME=home + "/state", XDG_CACHE_HOME=home + "/cache",
               XDG_RUNTIME_DIR=home + "/run")
    env.pop("QT_QPA_PLATFORM", None)
    os.makedirs(home + "/run", mode=0o700)
    start = time.monotonic()
    proc = subprocess.Popen(cmd + [file], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {}
    try:
        took, window = wait_idle(proc.pid, env, True, start)
        result["open"] = took
        result["hwm"] = hwm_kb(proc.pid) * 1024
        if idle_trace and window:
            # A window left alone should cost nothing: milliseconds of CPU per second.
            before, t = cpu_ns(proc.pid), time.monotonic()
            time.sleep(IDLE_TRACE_S)
            result["idle"] = (cpu_ns(proc.pid) - before) / 1e6 / (time.monotonic() - t)
        for key in actions:
            if not window:
                break
            before = cpu_ns(proc.pid)
            # Real input (XTEST) to the focused window: some toolkits ignore keys sent to a window.
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, stderr=subprocess.DEVNULL)
            wait_idle(proc.pid, env, False)
            before = cpu_ns(proc.pid)
            subprocess.run(["xdotool", "key", key], env=env, stderr=subprocess.DEVNULL)
            wait_idle(proc.pid, env, False)
            result[key] = (cpu_ns(proc.pid) - before) / 1e9
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
    return result


OPEN_RUNS = 2  # every program opens every file this often; the fastest open counts


def best_open(cmd, file, display, actions=(), idle_trace=False):
    """Runs the open OPEN_RUNS times: the actions and the idle trace in the first run, the fastest
    open time and the highest peak memory of all. A whole process on a shared machine is timed with
    noise that only ever adds (another task, memory reclaim); the same rule holds for every program."""
    result = run_open(cmd, file, display, actions, idle_trace)
    for _ in range(OPEN_RUNS - 1):
        again = run_open(cmd, file, display)
        if "open" in again and ("open" not in result or again["open"] < result["open"]):
            result["open"] = again["open"]
        result["hwm"] = max(result.get("hwm", 0), again.get("hwm", 0))
    return result


def main():
    penwick, results = os.path.abspath(sys.argv[1]), sys.argv[2]
    rows = []
    if os.path.exists(results):
        with open(results) as f:
            for line in f:
                what, ratio, limit = line.rstrip("\n").split("\t")
                rows.append((what, float(ratio), float(limit)))
    work = tempfile.mkdtemp(prefix="penwick-bench-")
    latin = ["lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do",
             "eiusmod", "tempor", "incididunt", "labore", "magna", "aliqua", "veniam", "quis", "nostrud"]
    cyr = ["строка", "текста", "слово", "ещё", "немного", "кириллицы", "дом", "река", "город", "время",
           "человек", "работа", "вопрос", "жизнь", "день", "рука", "глаз"]
    files = {
        "100 MB Latin": (f"{work}/latin.txt", 100 * MB, latin, "utf-8"),
        "100 MB Cyrillic UTF-8": (f"{work}/cyrillic.txt", 100 * MB, cyr, "utf-8"),
        "100 MB cp1251": (f"{work}/cp1251.txt", 100 * MB, cyr, "cp1251"),
    }
    with_1gb = os.environ.get("PENWICK_BENCH_1GB", "1") != "0"
    if with_1gb:
        files["1 GB Latin"] = (f"{work}/latin1g.txt", 1000 * MB, latin, "utf-8")
    for path, size, words, enc in files.values():
        write_fixture(path, size, words, enc)
    # The fixtures' pages are written back before any timing: otherwise the first program measured
    # opens its file while the kernel still flushes 1.3 GB to disk.
    os.sync()

    peers = {}
    if shutil.which("geany"):
        peers["Geany"] = ["geany", "-i", "-m", "-n", "-p", "-s", "-c", None]
    if shutil.which("kwrite"):
        peers["KWrite"] = ["kwrite"]
    actions = ["a", "ctrl+End", "Next"]
    measured = {}
    try:
        with Display() as d:
            for name, (path, size, _, _) in files.items():
                if name.startswith("1 GB"):
                    continue
                r = best_open([penwick], path, d.name, actions if name == "100 MB Latin" else (), name == "100 MB Latin")
                measured[("Penwick", name)] = r
                print(f"Penwick {name}: {r}", flush=True)
                for peer, cmd in peers.items():
                    c = [x if x is not None else tempfile.mkdtemp(prefix="geany-") for x in cmd]
                    r = best_open(c, path, d.name, actions if name == "100 MB Latin" else ())
                    measured[(peer, name)] = r
                    print(f"{peer} {name}: {r}", flush=True)
            if with_1gb:
                r = best_open([penwick], files["1 GB Latin"][0], d.name)
                measured[("Penwick", "1 GB Latin")] = r
                print(f"Penwick 1 GB Latin: {r}", flush=True)
    except FileNotFoundError as e:
        print(f"peers.py: cannot run the whole-process comparisons: {e}", file=sys.stderr)

    def best_peer(name, key):
        vals = [measured.get((p, name), {}).get(key) for p in peers]
        vals = [v for v in vals if v]
        return min(vals) if vals else None

    for name in ["100 MB Latin", "100 MB Cyrillic UTF-8", "100 MB cp1251"]:
        ours = measured.get(("Penwick", name), {}).get("open")
        peer = best_peer(name, "open")
        if ours and peer:
            rows.append((f"open {name} / faster peer", ours / peer, 0.7))
        else:
            rows.append((f"open {name} / faster peer (not measured)", float("nan"), 0.7))
        if "UTF-8" in name or "Latin" in name:
            hwm = measured.get(("Penwick", name), {}).get("hwm")
            if hwm:
                rows.append((f"peak memory, {name}, bytes per byte", hwm / files[name][1], 2.5))
    big = measured.get(("Penwick", "1 GB Latin"), {}).get("open")
    small = measured.get(("Penwick", "100 MB Latin"), {}).get("open")
    if big and small:
        rows.append(("open 1 GB Latin / open 100 MB Latin", big / small, 10.5))
    geany = measured.get(("Geany", "100 MB Latin"), {})
    for key, what in [("a", "keystroke"), ("ctrl+End", "Ctrl+End"), ("Next", "page down")]:
        ours = measured.get(("Penwick", "100 MB Latin"), {}).get(key)
        theirs = geany.get(key)
        if ours is not None and theirs is not None and theirs > 0:
            rows.append((f"CPU of a {what} in 100 MB / Geany", ours / theirs, 1.5))
        else:
            rows.append((f"CPU of a {what} in 100 MB / Geany (not measured)", float("nan"), 1.5))

    idle = measured.get(("Penwick", "100 MB Latin"), {}).get("idle")
    rows.append(("idle CPU with 100 MB open, ms per second" + ("" if idle is not None else " (not measured)"),
                 idle if idle is not None else float("nan"), 1.0))

    # --info against python3's zlib.crc32 over the same file in 1 MiB blocks, whole processes.
    target = files["1 GB Latin"][0] if with_1gb else files["100 MB Latin"][0]

    def timed(cmd):
        best = None
        for _ in range(3):
            t = time.monotonic()
            subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            took = time.monotonic() - t
            best = took if best is None else min(best, took)
        return best

    crc = "import sys,zlib\nc=0\nf=open(sys.argv[1],'rb')\nwhile True:\n b=f.read(1<<20)\n if not b: break\n c=zlib.crc32(b,c)\nprint(c)"
    ours, py = timed([penwick, "--info", target]), timed([sys.executable, "-c", crc, target])
    rows.append((f"--info on {os.path.getsize(target) // MB} MB / python3 zlib.crc32", ours / py, 1.5))
    shutil.rmtree(work, ignore_errors=True)

    print()
    print(f"{'goal':<58} {'ratio':>8} {'limit':>7}  holds")
    for what, ratio, limit in rows:
        holds = "n/a" if ratio != ratio else ("yes" if ratio <= limit else "NO")
        print(f"{what:<58} {ratio:>8.2f} {limit:>7.2f}  {holds}")


if __name__ == "__main__":
    main()
