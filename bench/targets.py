"""The targets of bench/targets.json, judged against one run's figures.

Each row's measure names a function here that turns the figures into one value
in the row's unit (and a line on how it was made up); a row that cannot be
measured in this run says why instead, never silently.
"""
import json
import math
import statistics
from dataclasses import dataclass, field
from pathlib import Path

from harness import median, ratio_range
from libraries import BASELINE, Library

TABLE = Path(__file__).resolve().parent / "targets.json"


class NotMeasured(Exception):
    pass


@dataclass
class Figures:
    """Everything one run of bench/run.py measured, by library label."""
    quick: bool = False
    sizes: dict = field(default_factory=dict)  # SizeResult
    copies: dict = field(default_factory=dict)  # CopyResult
    instructions: dict = field(default_factory=dict)  # InstructionCount
    stops: dict = field(default_factory=dict)  # StopResult
    preview_memory: dict = field(default_factory=dict)  # PreviewMemoryResult
    wine: dict = field(default_factory=dict)  # WineResult
    startup: dict = None  # {"empty": [seconds], "corvane": [seconds]}
    skipped: dict = field(default_factory=dict)  # measurement → why it did not run


def load(runner="run.py"):
    rows = json.loads(TABLE.read_text())["targets"]
    return [row for row in rows if row["runner"] == runner]


def libraries_of(row, quick):
    labels = row.get("quick", row.get("library", [])) if quick else row.get("library", [])
    return [Library.parse(label) for label in labels]


def wanted(rows, measure, quick):
    """The libraries that the rows of one measure are judged on, in order."""
    found = []
    for row in rows:
        if row["measure"] == measure:
            found += [lib for lib in libraries_of(row, quick) if lib not in found]
    return found


def _result(table, library, what):
    if library.label not in table:
        raise NotMeasured(f"{library.label} was not measured in this run ({what})")
    return table[library.label]


def _skipped(figures, measurement):
    if measurement in figures.skipped:
        raise NotMeasured(figures.skipped[measurement])


def per_image_instructions(figures, library):
    count = _result(figures.instructions, library, "instructions")
    base = _result(figures.instructions, BASELINE, "instructions")
    return (count.total - base.total) / (library.count - BASELINE.count)


def instructions_growth(figures, libraries):
    _skipped(figures, "instructions")
    small, large = libraries
    per_small = per_image_instructions(figures, small)
    per_large = per_image_instructions(figures, large)
    return per_large / per_small, (f"{per_large:,.0f} against {per_small:,.0f} instructions per "
                                   f"image, net of a run on {BASELINE.count} image")


def own_peak_rss(figures, libraries):
    result = _result(figures.sizes, libraries[0], "whole runs")
    own = max(m.own_peak_kib for m in result.no_archiver) / 1024
    seven = max(m.max_rss_kib for m in result.archiver) / 1024
    return own, f"7za's own: {seven:.1f} MiB"


def startup_ratio(figures, _libraries):
    _skipped(figures, "startup")
    empty, corvane = median(figures.startup["empty"]), median(figures.startup["corvane"])
    return corvane / empty, f"{corvane * 1000:.0f} ms against {empty * 1000:.0f} ms"


def whole_over_7za(figures, libraries):
    result = _result(figures.sizes, libraries[0], "whole runs")
    whole = median(m.seconds for m in result.whole)
    seven = median(m.seconds for m in result.archiver)
    _, low, high = ratio_range([m.seconds for m in result.whole],
                               [m.seconds for m in result.archiver])
    cpu = (median(m.cpu_seconds for m in result.whole)
           / median(m.cpu_seconds for m in result.archiver))
    return whole / seven, (f"{whole:.2f} s against {seven:.2f} s; rounds {low:.2f}–{high:.2f}; "
                           f"CPU time {cpu:.3f} ×")


def stop_time(figures, libraries):
    _skipped(figures, "stop")
    result = _result(figures.stops, libraries[0], "stop")
    signalled = result.signalled
    if not signalled:
        raise NotMeasured(f"every run over {libraries[0].label} ended before the signal")
    seconds = [r.seconds for r in signalled]
    statuses = sorted({r.exit_status for r in signalled})
    at = median(r.previews_at_signal for r in signalled)
    return median(seconds), (f"rounds {min(seconds):.2f}–{max(seconds):.2f} s, signalled after "
                             f"{at:.0f} of {libraries[0].count:,} previews, exit status "
                             f"{', '.join(map(str, statuses))}")


def previews_peak_rss(figures, libraries):
    _skipped(figures, "preview-memory")
    result = _result(figures.preview_memory, libraries[0], "preview memory")
    peaks = [m.own_peak_kib / 1024 for m in result.runs]
    return max(peaks), (f"median {median(peaks):.0f} MiB over {len(peaks)} runs of "
                        f"{median(m.seconds for m in result.runs):.1f} s; {result.previews} of "
                        f"{libraries[0].count} previews made")


def generation_growth(figures, libraries):
    small, large = (_result(figures.sizes, lib, "stages") for lib in libraries)
    grown = large.stages_ms["Generation"] / small.stages_ms["Generation"]
    return grown, (f"{small.stages_ms['Generation']:.0f} ms → "
                   f"{large.stages_ms['Generation']:.0f} ms")


def growth_exponent(points):
    """The least-squares slope of log time over log n: 1 is linear, 2 quadratic."""
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(t) for _, t in points]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


# A cost quadratic in the group size would make the per-image time of one
# group of 20,000 200 times that of groups of 100, and give the menu time an
# exponent of 2 in n; the verdict draws the line halfway.
MAX_MENU_EXPONENT = 1.5


def no_quadratic_step(figures, libraries):
    mid, one = (_result(figures.sizes, lib, "stages") for lib in libraries)
    if not one.growth:
        raise NotMeasured(f"{one.library.label} gave no menu growth series")
    per_one = one.stages_ms["Generation"] / one.library.count
    per_mid = mid.stages_ms["Generation"] / mid.library.count
    exponent = growth_exponent(one.growth)
    return (per_one / per_mid, f"menu time grows as n^{exponent:.2f} from n = "
            f"{one.growth[0][0]:,} to {one.growth[-1][0]:,}", exponent < MAX_MENU_EXPONENT)


def copy_over_cp(figures, libraries):
    _skipped(figures, "copy")
    copy = _result(figures.copies, libraries[0], "copy")
    cp = median(m.seconds for m in copy.cp)
    alone = median(m.seconds for m in copy.with_images) - median(m.seconds
                                                                 for m in copy.without_images)
    return alone / cp, f"{copy.files:,} files: {alone * 1000:.0f} ms against {cp * 1000:.0f} ms"


def wine_over_7za(figures, libraries):
    _skipped(figures, "wine")
    result = _result(figures.wine, libraries[0], "Wine")
    return result.ratio, (f"{result.whole_seconds:.2f} s against {result.alone_seconds:.2f} s, "
                          f"medians of {result.rounds} rounds; rounds "
                          f"{result.low:.2f}–{result.high:.2f}")


MEASURES = {f.__name__: f for f in (instructions_growth, own_peak_rss, startup_ratio,
                                    whole_over_7za, stop_time, previews_peak_rss,
                                    generation_growth, no_quadratic_step, copy_over_cp,
                                    wine_over_7za)}


def amount(value, unit):
    if unit == "×":
        return f"{value:.3f} ×"
    if unit == "-fold":
        return f"{value:.2f}-fold"
    if unit == "s":
        return f"{value:.2f} s"
    return f"{value:,.1f} {unit}" if value < 100 else f"{value:,.0f} {unit}"


@dataclass
class Verdict:
    row: dict
    text: str  # the measured figure, or why there is none
    met: bool = None  # None: not measured


def judge(row, figures):
    libraries = libraries_of(row, figures.quick)
    if row.get("needs"):
        return Verdict(row, f"not measured: needs {row['needs']}")
    try:
        measured = MEASURES[row["measure"]](figures, libraries)
    except NotMeasured as reason:
        return Verdict(row, f"not measured: {reason}")
    # A measure may add a second condition of its own.
    value, detail, extra_ok = (*measured, True)[:3]
    text = f"{amount(value, row['unit'])} ({detail})"
    if figures.quick and row.get("quick") and row["quick"] != row.get("library"):
        text += f"; quick run: {', '.join(lib.title for lib in libraries)}"
    return Verdict(row, text, value <= row["at_most"] and extra_ok)


def verdicts(figures):
    return [judge(row, figures) for row in load()]
