"""Generation and archiving of one library: the generation stages inside one
process (Google Benchmark), and in rounds the whole corvane-cli run, 7za alone
on the same finished work folder, cat of every image (the read floor) and
corvane-cli with an archiver that packs nothing."""
import json
import shutil
import subprocess
from dataclasses import dataclass, field

from fakes import no_archiver_env
from harness import PeakProbe, run_measured, take_turns
from libraries import PREFIX, app_folder, archive_path, cli_argv, forget_previews, \
    library_bytes, work_folder


@dataclass
class SizeResult:
    library: object
    stages_ms: dict = field(default_factory=dict)
    growth: list = field(default_factory=list)  # (files, ms) of one group's menu
    whole: list = field(default_factory=list)
    archiver: list = field(default_factory=list)
    floor: list = field(default_factory=list)
    no_archiver: list = field(default_factory=list)
    buttons_js_bytes: int = 0
    archive_bytes: int = 0
    library_bytes: int = 0


def run_stages(build, work, library, repetitions, raw_dir):
    out = raw_dir / f"stages-{library.label}.json"
    argv = [str(build / "bench" / "corvane-bench-stages"),
            f"--library={library.label}={app_folder(work, library)}", f"--prefix={PREFIX}",
            f"--benchmark_repetitions={repetitions}", f"--benchmark_out={out}",
            "--benchmark_out_format=json"]
    # One repetition has no aggregates; asked for them anyway, Google Benchmark
    # leaves out the last run of the menu's growth series.
    if repetitions > 1:
        argv.append("--benchmark_report_aggregates_only=true")
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]} exited with {done.returncode}: "
                           f"{done.stderr.strip()[-2000:]}")
    stages, growth = {}, []
    for entry in json.loads(out.read_text())["benchmarks"]:
        # One repetition gives no aggregates, only the run itself.
        if entry.get("aggregate_name", "median") != "median":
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


def measure_size(build, work, library, rounds, scratch, result):
    app = app_folder(work, library)
    folder = work_folder(work, library)
    archive = archive_path(app)
    cli = cli_argv(build, app)
    no_archiver = no_archiver_env(build, scratch)
    probe = PeakProbe(build, scratch)
    seven = shutil.which("7za")
    if seven is None:
        raise RuntimeError("7za is not on PATH (Debian package p7zip-full)")

    def whole():
        archive.unlink(missing_ok=True)
        if library.photos:
            forget_previews(folder)
        result.whole.append(run_measured(cli))
        result.archive_bytes = archive.stat().st_size
        archive.unlink()

    def archiver_alone():
        fresh = app / "output" / "7za-alone.zip"
        fresh.unlink(missing_ok=True)
        result.archiver.append(run_measured([seven, "a", "-tzip", str(fresh), f"{folder}/"]))
        fresh.unlink()

    def read_floor():
        result.floor.append(run_measured(
            ["sh", "-c", "find . -mindepth 2 -type f -print0 | xargs -0 cat >/dev/null"],
            cwd=folder))

    def without_archiver():
        if library.photos:
            forget_previews(folder)
        result.no_archiver.append(run_measured(cli, env=no_archiver, probe=probe))
        archive.unlink(missing_ok=True)

    # One run first, to fill the page cache and write the generated files, so
    # that every measured round is a second run.
    run_measured(cli)
    archive.unlink()
    take_turns(rounds, whole, archiver_alone, after=(read_floor, without_archiver))
    result.buttons_js_bytes = (folder / "buttons.js").stat().st_size
    result.library_bytes = library_bytes(folder)
