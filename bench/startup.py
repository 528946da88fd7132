"""The window's start-up against an empty Qt Widgets window, under one Xvfb
server: bench/shownprobe.cpp, loaded into both, prints the moment the first
top-level window has been exposed and painted."""
import os
import re
import signal
import subprocess
import time

from harness import log


class Xvfb:
    """One X server on a unix socket for every start-up measurement."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        return self

    def __exit__(self, *exc):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def time_to_shown(program, env):
    start = time.monotonic_ns()
    done = subprocess.run([str(program)], env=env, capture_output=True, text=True, timeout=60)
    found = re.search(r"shown_ns=(\d+)", done.stdout)
    if done.returncode != 0 or not found:
        raise RuntimeError(f"{program} gave no start-up time (exit {done.returncode}): "
                           f"{done.stderr.strip()[-500:]}")
    return (int(found.group(1)) - start) / 1e9


def measure_startup(build, rounds, scratch):
    corvane = build / "Corvane" / "corvane"
    empty = build / "bench" / "corvane-bench-empty-window"
    probe = build / "bench" / "libcorvane-bench-shown-probe.so"
    missing = [p for p in (corvane, empty, probe) if not p.exists()]
    if missing:
        log(f"window start-up skipped: {', '.join(map(str, missing))} not built")
        return None
    times = {"empty": [], "corvane": []}
    with Xvfb() as server:
        runtime = scratch / "xdg-runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        env = dict(os.environ, DISPLAY=server.display, QT_QPA_PLATFORM="xcb",
                   LD_PRELOAD=str(probe), XDG_RUNTIME_DIR=str(runtime))
        env.pop("WAYLAND_DISPLAY", None)
        for program in (empty, corvane):
            time_to_shown(program, env)
        for _ in range(rounds):
            times["empty"].append(time_to_shown(empty, env))
            times["corvane"].append(time_to_shown(corvane, env))
    return times
