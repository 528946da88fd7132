#!/usr/bin/env python3
"""Runs Corvane's benchmarks and writes the figures into bench/RESULTS.md.

For each synthetic image library it times, close together so that the ratios
hold on a busy machine: the generation stages inside one process (Google
Benchmark), the whole corvane-cli run, 7za alone on the same finished work
folder and cat of every image (the read floor). Then, for the targets of
bench/targets.json: the instructions of whole runs (callgrind), the copy of an
images folder, a run stopped by SIGINT during its previews, the memory of
previews of large grey PNGs, the window's start-up against an empty Qt
Widgets window under Xvfb, and corvane-cli.exe under Wine against 7za.exe
(when make windows has made the portable ZIP). --quick does all of it on small libraries, to check
the harness itself.
"""
import argparse
import datetime
import sys
import tempfile
from pathlib import Path

import targets
from archiving import SizeResult, measure_size, run_stages
from copying import measure_copy
from harness import log
from instructions import count_instructions
from libraries import BASELINE, LIBRARIES, QUICK_LIBRARIES, Library, ensure_library
from previewmemory import measure_preview_memory
from report import machine, report, write_results
from startup import measure_startup
from stopping import measure_stop
from windows import measure_wine, windows_zip

HERE = Path(__file__).resolve().parent
MEASUREMENTS = ["copy", "instructions", "stop", "preview-memory", "startup", "wine"]


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=HERE.parent / "build-bench")
    parser.add_argument("--work", type=Path, default=HERE / "work",
                        help="where the synthetic libraries are kept between runs")
    parser.add_argument("--quick", action="store_true",
                        help="small libraries, few rounds, figures into the work folder's "
                        "quick-results.md: a check of the harness, not a measurement")
    parser.add_argument("--libraries", nargs="+", type=Library.parse,
                        help="libraries of the generation and archiving tables: GROUPSxIMAGES "
                        "of small PNGs, with -8px for 8 x 8 PNGs, -photos for photos "
                        f"(default: {' '.join(lib.label for lib in LIBRARIES)})")
    parser.add_argument("--rounds", type=int, help="rounds of whole runs per library (7)")
    parser.add_argument("--repetitions", type=int, help="repetitions of each stage (5)")
    parser.add_argument("--startup-rounds", type=int, help="starts of each window (20)")
    parser.add_argument("--skip", nargs="+", choices=MEASUREMENTS, default=[],
                        help="measurements to leave out")
    parser.add_argument("--results", type=Path, help="the file whose figures are rewritten "
                        "(bench/RESULTS.md)")
    parser.add_argument("--command", default="make bench",
                        help="the command named in the results")
    args = parser.parse_args()
    quick = args.quick
    args.libraries = args.libraries or (QUICK_LIBRARIES if quick else LIBRARIES)
    args.rounds = args.rounds or (2 if quick else 7)
    args.repetitions = args.repetitions or (1 if quick else 5)
    args.startup_rounds = args.startup_rounds or (3 if quick else 20)
    args.work = args.work.resolve()
    args.results = args.results or (args.work / "quick-results.md" if quick
                                    else HERE / "RESULTS.md")
    if quick and args.command == "make bench":
        args.command = "bench/run.sh --quick"
    return args


def measure_all(args, build, scratch, figures, rows):
    work = args.work
    quick = args.quick
    raw = work / "raw"
    raw.mkdir(exist_ok=True)
    special = {
        "copy": targets.wanted(rows, "copy_over_cp", quick),
        "instructions": targets.wanted(rows, "instructions_growth", quick),
        "stop": targets.wanted(rows, "stop_time", quick),
        "preview-memory": targets.wanted(rows, "previews_peak_rss", quick),
    }
    wine = targets.wanted(rows, "wine_over_7za", quick)
    if "wine" not in args.skip and wine and windows_zip() is None:
        figures.skipped["wine"] = "needs make windows (build/windows/ holds no portable ZIP)"
    if "wine" in args.skip or "wine" in figures.skipped:
        wine = []
    for name in args.skip:
        figures.skipped[name] = f"left out (--skip {name})"
        special.pop(name, None)
    if special.get("instructions"):
        special["instructions"] = [BASELINE] + special["instructions"]
    needed = list(args.libraries)
    for libraries in special.values():
        needed += [lib for lib in libraries if lib not in needed]
    for library in needed:
        ensure_library(work, library, build)

    for library in args.libraries:
        log(f"measuring {library.label}")
        result = SizeResult(library)
        result.stages_ms, result.growth = run_stages(build, work, library, args.repetitions, raw)
        measure_size(build, work, library, args.rounds, scratch, result)
        figures.sizes[library.label] = result
    for library in special.get("instructions", []):
        figures.instructions[library.label] = count_instructions(build, work, library, scratch)
    for library in special.get("copy", []):
        log(f"measuring the copy of the images of {library.label}")
        figures.copies[library.label] = measure_copy(build, work, library, args.rounds, scratch)
    for library in special.get("stop", []):
        log(f"stopping runs over {library.label} by SIGINT")
        figures.stops[library.label] = measure_stop(build, work, library, args.rounds, scratch)
    for library in special.get("preview-memory", []):
        log(f"measuring the memory of the previews of {library.label}")
        figures.preview_memory[library.label] = measure_preview_memory(
            build, work, library, min(args.rounds, 3), scratch)
    for library in wine:
        log(f"timing corvane-cli.exe under Wine against 7za.exe on {library.label}")
        figures.wine[library.label] = measure_wine(library, min(args.rounds, 5))
    if "startup" not in args.skip:
        log("measuring the window start-up")
        figures.startup = measure_startup(build, args.startup_rounds, scratch)
        if figures.startup is None:
            figures.skipped["startup"] = "the window is not built"


def main():
    args = parse_args()
    build = args.build.resolve()
    args.work.mkdir(parents=True, exist_ok=True)
    started = datetime.datetime.now().astimezone()
    machine_lines = machine(args.work)
    rows = targets.load()
    figures = targets.Figures(quick=args.quick)
    with tempfile.TemporaryDirectory(prefix="corvane-bench-") as scratch:
        measure_all(args, build, Path(scratch), figures, rows)
    text = report(figures, args, machine_lines, started)
    for verdict in targets.verdicts(figures):
        if verdict.met is None:
            log(f"{verdict.row['what']}: {verdict.text}")
    write_results(args.results, text)
    print(text)
    log(f"figures written into {args.results}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
