"""How the benchmarks measure: one program run to its end (wall time, CPU time,
peak RSS), rounds that take turns at which program goes first, and medians."""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path


def log(message):
    print(f"bench: {message}", file=sys.stderr, flush=True)


@dataclass
class Measured:
    seconds: float
    cpu_seconds: float  # user and system, the waited-for descendants included
    max_rss_kib: int  # the largest process of the tree (wait4)
    own_peak_kib: int = 0  # the started program's own, when a PeakProbe watched it


def median(values):
    values = list(values)
    return statistics.median(values) if values else float("nan")


class PeakProbe:
    """The peak RSS of the program itself, whatever it starts.

    wait4 reports the largest process of the tree it waited for, which in a
    run that starts 7za is usually 7za. bench/peakprobe.cpp, loaded with
    LD_PRELOAD, writes each process's own high-water mark when it exits.
    """

    def __init__(self, build, scratch):
        self.library = build / "bench" / "libcorvane-bench-peak-probe.so"
        if not self.library.exists():
            raise RuntimeError(f"{self.library} is not built")
        self.folder = Path(scratch)

    def env(self, env):
        env = dict(env)
        handle, name = tempfile.mkstemp(prefix="peak-", dir=self.folder)
        os.close(handle)
        env["LD_PRELOAD"] = " ".join(filter(None, [str(self.library), env.get("LD_PRELOAD")]))
        env["CORVANE_BENCH_PEAK_FILE"] = name
        return env

    @staticmethod
    def peak_of(env, pid):
        report = Path(env["CORVANE_BENCH_PEAK_FILE"])
        peaks = dict(line.split() for line in report.read_text().splitlines() if line.strip())
        report.unlink()
        if str(pid) not in peaks:
            raise RuntimeError(f"process {pid} reported no peak RSS (did it end through exit?)")
        return int(peaks[str(pid)])


def _failure(argv, returncode, errors):
    errors.seek(0)
    return RuntimeError(f"{' '.join(map(str, argv))} exited with {returncode}: "
                        f"{errors.read().decode(errors='replace').strip()[-2000:]}")


def run_measured(argv, cwd=None, env=None, probe=None):
    """Runs a program to its end; wall time, CPU time and peak RSS."""
    env = dict(os.environ if env is None else env)
    if probe:
        env = probe.env(env)
    with open(os.devnull, "wb") as out, tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.Popen(argv, cwd=cwd, env=env, stdout=out, stderr=errors,
                                   stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            raise _failure(argv, process.returncode, errors)
    own = PeakProbe.peak_of(env, process.pid) if probe else 0
    return Measured(elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, own)


def take_turns(rounds, first, second, after=()):
    """Runs first and second once a round, swapping which goes first.

    Whichever of the pair runs first finds the machine as the previous round
    left it; taking turns keeps that out of their ratio. after runs at the
    end of each round.
    """
    for round_index in range(rounds):
        pair = (first, second) if round_index % 2 == 0 else (second, first)
        for measure in (*pair, *after):
            measure()


def ratio_range(numerators, denominators):
    """Median, smallest and largest per-round ratio of two series measured in pairs."""
    ratios = [n / d for n, d in zip(numerators, denominators)]
    return median(ratios), min(ratios), max(ratios)
