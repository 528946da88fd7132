#!/usr/bin/env python3
"""Runs Corvane's benchmarks and writes the figures into bench/RESULTS.md.

For each synthetic image library it times, close together so that the ratios
hold on a busy machine: the generation stages inside one process (Google
Benchmark), the whole corvane-cli run, 7za alone on the same finished work
folder and cat of every image (the read floor). It then times the window's
start-up against an empty Qt Widgets window under Xvfb.
"""
import argparse
import datetime
import hashlib
import json
import math
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
PREFIX = "plugin_1234567"
PLUGIN_NAME = "Bench Pack"
SEED = "corvane"
BEGIN_MARK = "<!-- figures:begin -->"
END_MARK = "<!-- figures:end -->"


@dataclass
class Library:
    groups: int
    images: int
    photos: bool = False  # 1200 x 800 JPEG photos rather than small PNGs

    @property
    def label(self):
        return f"{self.groups}x{self.images}" + ("-photos" if self.photos else "")

    @property
    def title(self):
        return f"{self.groups} × {self.images}" + (" photos" if self.photos else "")

    @staticmethod
    def parse(label):
        shape, photos = (label[:-7], True) if label.endswith("-photos") else (label, False)
        groups, _, images = shape.partition("x")
        return Library(int(groups), int(images), photos)

    @property
    def count(self):
        return self.groups * self.images


LIBRARIES = [Library(10, 100), Library(100, 100), Library(100, 200), Library(100, 1000),
             Library(1, 20000), Library(2, 100, photos=True)]
PREVIEW_FOLDER = "corvane-previews"


@dataclass
class Measured:
    seconds: float
    cpu_seconds: float  # user and system, the waited-for descendants included
    max_rss_kib: int


@dataclass
class SizeResult:
    library: Library
    stages_ms: dict = field(default_factory=dict)
    growth: list = field(default_factory=list)
    whole: list = field(default_factory=list)
    archiver: list = field(default_factory=list)
    floor: list = field(default_factory=list)
    no_archiver: list = field(default_factory=list)
    buttons_js_bytes: int = 0
    archive_bytes: int = 0
    library_bytes: int = 0


def log(message):
    print(f"bench: {message}", file=sys.stderr, flush=True)


def run_measured(argv, cwd=None, env=None):
    """Runs a program to its end; wall time and the peak RSS that wait4 reports.

    wait4's peak covers the process and every descendant it waited for, so the
    figure of a run that starts 7za is the larger of the two processes.
    """
    with open(os.devnull, "wb") as out, tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.Popen(argv, cwd=cwd, env=env, stdout=out, stderr=errors,
                                   stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            errors.seek(0)
            raise RuntimeError(f"{' '.join(map(str, argv))} exited with {process.returncode}: "
                               f"{errors.read().decode(errors='replace').strip()[-2000:]}")
    return Measured(elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss)


def median(values):
    return statistics.median(values) if values else float("nan")


# --- libraries -----------------------------------------------------------------------------------

def app_folder(work, library):
    return work / library.label / "app"


def work_folder(work, library):
    return app_folder(work, library) / "plugin" / PREFIX


def ensure_library(work, library, app_template, build):
    """Makes the library once; later runs reuse it while its recipe is unchanged."""
    app = app_folder(work, library)
    maker = HERE / ("makephotos.cpp" if library.photos else "makelibrary.py")
    recipe = hashlib.sha256(maker.read_bytes()).hexdigest()
    recipe += f" {library.label} {SEED}"
    stamp = work / library.label / "library.stamp"
    target = work_folder(work, library)
    if not (stamp.exists() and stamp.read_text() == recipe):
        log(f"writing the {library.label} library ({library.count} images)")
        shutil.rmtree(work / library.label, ignore_errors=True)
        if library.photos:
            target.mkdir(parents=True)
            argv = [str(build / "bench" / "corvane-bench-make-photos"), str(target),
                    str(library.groups), str(library.images), SEED]
        else:
            argv = [sys.executable, str(HERE / "makelibrary.py"), str(target),
                    str(library.groups), str(library.images), "--seed", SEED]
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        stamp.write_text(recipe)
    # The templates follow the build, so that a changed template is measured.
    shutil.rmtree(app / "template", ignore_errors=True)
    shutil.copytree(app_template, app / "template")
    (app / "output").mkdir(exist_ok=True)


def library_bytes(folder):
    return sum(p.stat().st_size for p in folder.glob("*/*")
               if p.is_file() and p.parent.name != PREVIEW_FOLDER)


def forget_previews(folder):
    """A run after this one makes every preview afresh, as a first run does."""
    shutil.rmtree(folder / PREVIEW_FOLDER, ignore_errors=True)


# --- generation stages -------------------------------------------------------------------------

def run_stages(build, work, library, repetitions, raw_dir):
    out = raw_dir / f"stages-{library.label}.json"
    argv = [str(build / "bench" / "corvane-bench-stages"),
            f"--library={library.label}={app_folder(work, library)}", f"--prefix={PREFIX}",
            f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
            f"--benchmark_out={out}", "--benchmark_out_format=json"]
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]} exited with {done.returncode}: {done.stderr.strip()[-2000:]}")
    stages, growth = {}, []
    for entry in json.loads(out.read_text())["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"].removesuffix("/real_time")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        milliseconds = entry["real_time"] * scale
        stage, _, rest = name.partition("/")
        if stage == "GroupMenuGrowth":
            growth.append((int(rest.rsplit("/", 1)[1]), milliseconds))
        else:
            stages[stage] = milliseconds
    return stages, sorted(growth)


# --- whole runs ----------------------------------------------------------------------------------

def cli_argv(build, work, library):
    return [str(build / "Corvane" / "corvane-cli"), "--app-folder", str(app_folder(work, library)),
            "--prefix", PREFIX, "--name", PLUGIN_NAME,
            "--description", "Synthetic images for the benchmarks.", "--author", "Corvane"]


FAKE_ARCHIVER = r"""#!/usr/bin/env python3
# Plays "7za a -tzip ... ARCHIVE @LIST -- NAMES": writes a ZIP directory of
# every name asked for, with no file data, which is all corvane-cli checks.
import struct, sys
args = sys.argv[1:]
stop = args.index("--") if "--" in args else len(args)
archive = next(a for a in args[1:stop] if not a.startswith(("-", "@")))
names = []
for a in args[1:stop]:
    if a.startswith("@"):
        with open(a[1:], "rb") as listed:
            names += [line for line in listed.read().split(b"\n") if line]
names += [a.encode("utf-8", "surrogateescape") for a in args[stop + 1:]]
directory = b"".join(struct.pack("<IHHHHIIIIHHHHHII", 0x02014b50, 0x0314, 20, 1 << 11, 0, 0, 0, 0, 0,
                                 len(n), 0, 0, 0, 0, 0o100644 << 16, 0) + n for n in names)
count, size = len(names), len(directory)
end = b""
if count >= 0xffff:
    end = struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, count, count, size, 0)
    end += struct.pack("<IIQI", 0x07064b50, 0, size, 1)
    end += struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xffff, 0xffff, size, 0xffffffff, 0)
else:
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, count, count, size, 0, 0)
with open(archive, "wb") as out:
    out.write(directory + end)
"""


def fake_archiver_dir(scratch):
    """A 7za that packs nothing: corvane-cli's own time and peak RSS, without 7za's."""
    folder = scratch / "fake-7za"
    folder.mkdir(exist_ok=True)
    script = folder / "7za"
    script.write_text(FAKE_ARCHIVER)
    script.chmod(0o755)
    return folder


def measure_size(build, work, library, rounds, scratch, result):
    app = app_folder(work, library)
    folder = work_folder(work, library)
    output = app / "output"
    archive = output / f"{PLUGIN_NAME.lower()}.zip"
    no_archiver_env = dict(os.environ)
    no_archiver_env["PATH"] = f"{fake_archiver_dir(scratch)}:{os.environ['PATH']}"
    seven = shutil.which("7za")
    if seven is None:
        raise RuntimeError("7za is not on PATH (Debian package p7zip-full)")

    def whole():
        archive.unlink(missing_ok=True)
        if library.photos:
            forget_previews(folder)
        result.whole.append(run_measured(cli_argv(build, work, library)))
        result.archive_bytes = archive.stat().st_size
        archive.unlink()

    def archiver_alone():
        fresh = output / "7za-alone.zip"
        fresh.unlink(missing_ok=True)
        result.archiver.append(run_measured([seven, "a", "-tzip", str(fresh), f"{folder}/"]))
        fresh.unlink()

    # One run first, to fill the page cache and write the generated files, so
    # that every measured round starts from the same state.
    run_measured(cli_argv(build, work, library))
    archive.unlink()
    for round_index in range(rounds):
        # Whichever of the pair runs first finds the machine as the previous
        # round left it; taking turns keeps that out of the ratio.
        pair = (whole, archiver_alone) if round_index % 2 == 0 else (archiver_alone, whole)
        for measure in pair:
            measure()

        result.floor.append(run_measured(
            ["sh", "-c", "find . -mindepth 2 -type f -print0 | xargs -0 cat >/dev/null"],
            cwd=folder))

        if library.photos:
            forget_previews(folder)
        result.no_archiver.append(run_measured(cli_argv(build, work, library), env=no_archiver_env))
        archive.unlink(missing_ok=True)
    result.buttons_js_bytes = (folder / "buttons.js").stat().st_size
    result.library_bytes = library_bytes(folder)


# --- copying an images folder ----------------------------------------------------------------

COPY_LIBRARY = Library(1, 20000)


@dataclass
class CopyResult:
    files: int = 0
    cp: list = field(default_factory=list)
    with_images: list = field(default_factory=list)
    without_images: list = field(default_factory=list)


def measure_copy(build, work, rounds, scratch):
    """corvane-cli --images against cp -r of the same 20,000 small files.

    Both runs of corvane-cli use the no-op archiver; the run without --images
    on the folder just copied is the rest of the work, so the difference is
    the copy alone.
    """
    source = work / "copy-source"
    library_folder = work_folder(work, COPY_LIBRARY)
    if not source.exists():
        shutil.copytree(library_folder, source,
                        ignore=lambda folder, names: [n for n in names if Path(folder, n).is_file()
                                                      and Path(folder) == library_folder])
    app = scratch / "copy-app"
    shutil.rmtree(app, ignore_errors=True)
    shutil.copytree(app_folder(work, COPY_LIBRARY) / "template", app / "template")
    (app / "output").mkdir()
    (app / "plugin").mkdir()
    target = app / "plugin" / PREFIX
    copied = scratch / "cp-copy"
    env = dict(os.environ)
    env["PATH"] = f"{fake_archiver_dir(scratch)}:{os.environ['PATH']}"
    argv = [str(build / "Corvane" / "corvane-cli"), "--app-folder", str(app), "--prefix", PREFIX,
            "--name", PLUGIN_NAME, "--description", "Copy benchmark.", "--author", "Corvane"]
    result = CopyResult(files=sum(1 for p in source.rglob("*") if p.is_file()))
    run_measured(["cp", "-r", str(source), str(copied)])
    shutil.rmtree(copied)
    for round_index in range(rounds):
        def cp():
            result.cp.append(run_measured(["cp", "-r", str(source), str(copied)]))
            shutil.rmtree(copied)

        def corvane():
            shutil.rmtree(target, ignore_errors=True)
            result.with_images.append(run_measured(argv + ["--images", str(source)], env=env))
            result.without_images.append(run_measured(argv, env=env))

        for measure in ((cp, corvane) if round_index % 2 == 0 else (corvane, cp)):
            measure()
    shutil.rmtree(target, ignore_errors=True)
    return result


# --- window start-up -----------------------------------------------------------------------------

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


# --- report --------------------------------------------------------------------------------------

def first_line(argv):
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired):
        return "unknown"
    lines = [line.strip() for line in (done.stdout + done.stderr).splitlines() if line.strip()]
    return lines[0] if lines else "unknown"


def machine(work):
    cpu = "unknown"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory_kib = 0
    with open("/proc/meminfo") as info:
        for line in info:
            if line.startswith("MemTotal:"):
                memory_kib = int(line.split()[1])
    os_name = "unknown"
    if Path("/etc/os-release").exists():
        found = re.search(r'^PRETTY_NAME="?([^"\n]*)', Path("/etc/os-release").read_text(), re.M)
        os_name = found.group(1) if found else os_name
    seven = first_line(["7za", "i"])
    qt = first_line(["qtpaths6", "--qt-version"])
    return [
        f"{cpu}, {os.cpu_count()} logical CPUs, {memory_kib / 1048576:.0f} GiB RAM",
        f"{os_name}, Linux {platform.release()}, file system of the libraries: "
        f"{first_line(['findmnt', '-n', '-o', 'FSTYPE,OPTIONS', '-T', str(work)])}",
        f"Qt {qt}, {first_line(['c++', '--version'])}, {seven}",
        f"load average at the start: {' '.join(f'{x:.2f}' for x in os.getloadavg())}",
    ]


def ms(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 10 else f"{seconds:.2f} s"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def paired(result):
    """Median and range of the per-round ratios: a round's two runs are seconds apart."""
    ratios = [w.seconds / a.seconds for w, a in zip(result.whole, result.archiver)]
    return f"{median(ratios):.3f} ({min(ratios):.2f}–{max(ratios):.2f})"


def cpu_ratio(result):
    """CPU time is less swayed than wall time by other work on the machine."""
    whole = median([m.cpu_seconds for m in result.whole])
    return f"{whole / median([m.cpu_seconds for m in result.archiver]):.3f}"


def growth_exponent(points):
    """The least-squares slope of log time over log n: 1 is linear, 2 quadratic."""
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(t) for _, t in points]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def verdict(ok):
    return "met" if ok else "**missed**"


def copy_report(copy):
    cp = median([m.seconds for m in copy.cp])
    whole = median([m.seconds for m in copy.with_images])
    rest = median([m.seconds for m in copy.without_images])
    alone = whole - rest
    lines = ["", "### Copying an images folder", "",
             f"{copy.files:,} files of 1 to 8 KB in one group folder, copied with `corvane-cli "
             "--images` (no-op archiver) and with `cp -r`:", "",
             "| cp -r | corvane-cli --images | the same run without --images | copy alone | "
             "copy / cp -r |", "|---:|---:|---:|---:|---:|",
             f"| {ms(cp)} | {ms(whole)} | {ms(rest)} | {ms(alone)} | {alone / cp:.2f} |"]
    return lines, f"- Copying {copy.files:,} small files with --images ≤ 2 × cp -r: " \
                  f"{alone / cp:.2f} × — {verdict(alone / cp <= 2)}"


def report(results, startup, args, machine_lines, started, copy=None):
    by_label = {r.library.label: r for r in results}
    lines = [f"Made by `{args.command}` on {started:%Y-%m-%d %H:%M %z}.", ""]
    lines += [f"- {line}" for line in machine_lines]
    lines += ["", f"Medians of {args.rounds} interleaved rounds (whole runs) and of "
              f"{args.repetitions} repetitions (stages); warm page cache.", ""]

    lines += ["### Generation and archiving", "",
              "| library | images | listing | previews | rows | menus | writing | generation | "
              "corvane-cli, no archiver | whole corvane-cli | 7za alone | cat floor | "
              "whole / 7za | whole / 7za, each round | CPU time whole / 7za | generation / 7za |",
              "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in results:
        s = r.stages_ms
        whole = median([m.seconds for m in r.whole])
        seven = median([m.seconds for m in r.archiver])
        lines.append(
            f"| {r.library.title} | {r.library.count:,} | "
            f"{s['Listing']:.1f} ms | {s.get('Previews', math.nan):.1f} ms | {s['Rows']:.1f} ms | "
            f"{s['Menus']:.1f} ms | "
            f"{s['Writing']:.1f} ms | {s['Generation']:.1f} ms | "
            f"{ms(median([m.seconds for m in r.no_archiver]))} | {ms(whole)} | {ms(seven)} | "
            f"{ms(median([m.seconds for m in r.floor]))} | {whole / seven:.3f} | "
            f"{paired(r)} | {cpu_ratio(r)} | {s['Generation'] / 1000 / seven:.3f} |")
    lines += ["", "| library | buttons.js | images on disk | archive | peak RSS corvane-cli | "
              "peak RSS of the whole run (7za) | peak RSS 7za alone | generation per image |",
              "|---|---:|---:|---:|---:|---:|---:|---:|"]
    for r in results:
        lines.append(
            f"| {r.library.title} | {r.buttons_js_bytes / 1e6:.2f} MB | "
            f"{r.library_bytes / 1e6:.0f} MB | {r.archive_bytes / 1e6:.0f} MB | "
            f"{mib(max(m.max_rss_kib for m in r.no_archiver))} | "
            f"{mib(max(m.max_rss_kib for m in r.whole))} | "
            f"{mib(max(m.max_rss_kib for m in r.archiver))} | "
            f"{r.stages_ms['Generation'] * 1000 / r.library.count:.2f} µs |")

    for r in results:
        if r.growth:
            lines += ["", f"Menu of the single group of {r.library.images:,} images built from the "
                      "first n of its files (one pass, as in generation):", "",
                      "| n | time | per image |", "|---:|---:|---:|"]
            lines += [f"| {n:,} | {t:.1f} ms | {t * 1000 / n:.2f} µs |" for n, t in r.growth]

    copy_lines, copy_target = copy_report(copy) if copy else ([], None)
    lines += copy_lines
    lines += ["", "### Targets", ""]
    big, mid, one = by_label.get("100x1000"), by_label.get("100x100"), by_label.get("1x20000")
    if big:
        whole = median([m.seconds for m in big.whole])
        seven = median([m.seconds for m in big.archiver])
        rss = max(m.max_rss_kib for m in big.no_archiver)
        lines.append(f"- Whole corvane-cli run at 100,000 images ≤ 1.10 × 7za alone: "
                     f"{whole / seven:.3f} × — {verdict(whole / seven <= 1.10)}")
        lines.append(f"- Peak RSS of corvane-cli at 100,000 images < 100 MiB: {mib(rss)} — "
                     f"{verdict(rss < 100 * 1024)}")
    def against_archiver(result, limit, text):
        whole = median([m.seconds for m in result.whole])
        seven = median([m.seconds for m in result.archiver])
        ratios = [w.seconds / a.seconds for w, a in zip(result.whole, result.archiver)]
        lines.append(f"- {text} ≤ {limit:.2f} × 7za alone: {whole / seven:.3f} × (rounds "
                     f"{min(ratios):.2f}–{max(ratios):.2f}; CPU time {cpu_ratio(result)} ×) — "
                     f"{verdict(whole / seven <= limit)}")

    if by_label.get("100x200"):
        against_archiver(by_label["100x200"], 1.05,
                         "Whole corvane-cli run at 100 × 200 small PNGs (20,000 images)")
    for r in results:
        if r.library.photos:
            against_archiver(r, 1.5, f"Whole corvane-cli run at {r.library.count:,} photos, every "
                             "preview made afresh,")
    if big and mid:
        growth = big.stages_ms["Generation"] / mid.stages_ms["Generation"]
        lines.append(f"- Generation from 10,000 to 100,000 images grows ≤ 12-fold: "
                     f"{growth:.2f}-fold — {verdict(growth <= 12)}")
    if one and mid and one.growth:
        # A cost quadratic in the group size would make the per-image time of
        # the one group of 20,000 200 times that of groups of 100, and give the
        # menu time an exponent of 2 in n; the verdict draws the line halfway.
        per_one = one.stages_ms["Generation"] / one.library.count
        per_mid = mid.stages_ms["Generation"] / mid.library.count
        exponent = growth_exponent(one.growth)
        lines.append(f"- No quadratic step in the group of 20,000: per-image generation time "
                     f"{per_one / per_mid:.2f} × that of 100 × 100; menu time grows as "
                     f"n^{exponent:.2f} from n = {one.growth[0][0]:,} to {one.growth[-1][0]:,} — "
                     f"{verdict(per_one / per_mid <= 2 and exponent < 1.5)}")
    if copy_target:
        lines.append(copy_target)
    if startup:
        empty, corvane = median(startup["empty"]), median(startup["corvane"])
        lines.append(f"- Window start-up ≤ 1.5 × an empty Qt Widgets window: "
                     f"{ms(corvane)} against {ms(empty)}, {corvane / empty:.2f} × — "
                     f"{verdict(corvane / empty <= 1.5)}")
        lines += ["", "### Window start-up under Xvfb", "",
                  "| program | median | fastest | slowest |", "|---|---:|---:|---:|"]
        for name, label in (("empty", "empty QWidget"), ("corvane", "corvane")):
            values = startup[name]
            lines.append(f"| {label} | {ms(median(values))} | {ms(min(values))} | "
                         f"{ms(max(values))} |")
    else:
        lines.append("- Window start-up: not measured, the window is not built.")
    return "\n".join(lines)


def write_results(path, figures):
    text = path.read_text() if path.exists() else f"# Benchmark results\n\n{BEGIN_MARK}\n{END_MARK}\n"
    if BEGIN_MARK not in text or END_MARK not in text:
        text += f"\n{BEGIN_MARK}\n{END_MARK}\n"
    before, rest = text.split(BEGIN_MARK, 1)
    _, after = rest.split(END_MARK, 1)
    path.write_text(f"{before}{BEGIN_MARK}\n{figures}\n{END_MARK}{after}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=HERE.parent / "build-bench")
    parser.add_argument("--work", type=Path, default=HERE / "work",
                        help="where the synthetic libraries are kept between runs")
    parser.add_argument("--libraries", nargs="+", default=[lib.label for lib in LIBRARIES],
                        help="GROUPSxIMAGES shapes of small PNGs, GROUPSxIMAGES-photos of photos "
                        "(default: %(default)s)")
    parser.add_argument("--rounds", type=int, default=7, help="rounds of whole runs per library")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions of each stage")
    parser.add_argument("--startup-rounds", type=int, default=20)
    parser.add_argument("--no-copy", action="store_true",
                        help="leave out the copy benchmark (it uses the 1x20000 library)")
    parser.add_argument("--results", type=Path, default=HERE / "RESULTS.md")
    parser.add_argument("--command", default="make bench",
                        help="the command named in the results")
    args = parser.parse_args()

    build = args.build.resolve()
    work = args.work.resolve()
    work.mkdir(parents=True, exist_ok=True)
    started = datetime.datetime.now().astimezone()
    machine_lines = machine(work)
    libraries = []
    for label in args.libraries:
        libraries.append(Library.parse(label))

    results = []
    with tempfile.TemporaryDirectory(prefix="corvane-bench-") as scratch_name:
        scratch = Path(scratch_name)
        raw = work / "raw"
        raw.mkdir(exist_ok=True)
        for library in libraries + ([] if args.no_copy else [COPY_LIBRARY]):
            ensure_library(work, library, build / "Corvane" / "template", build)
        for library in libraries:
            log(f"measuring {library.label}")
            result = SizeResult(library)
            result.stages_ms, result.growth = run_stages(build, work, library, args.repetitions,
                                                         raw)
            measure_size(build, work, library, args.rounds, scratch, result)
            results.append(result)
        copy = None
        if not args.no_copy:
            log("measuring the copy of an images folder")
            copy = measure_copy(build, work, args.rounds, scratch)
        log("measuring the window start-up")
        startup = measure_startup(build, args.startup_rounds, scratch)
    figures = report(results, startup, args, machine_lines, started, copy)
    write_results(args.results, figures)
    print(figures)


if __name__ == "__main__":
    main()
