"""The figures of one run as Markdown, and their place in bench/RESULTS.md."""
import os
import platform
import re
import subprocess
from pathlib import Path

from harness import median, ratio_range
from targets import per_image_instructions, verdicts

BEGIN_MARK = "<!-- figures:begin -->"
END_MARK = "<!-- figures:end -->"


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
    return [
        f"{cpu}, {os.cpu_count()} logical CPUs, {memory_kib / 1048576:.0f} GiB RAM",
        f"{os_name}, Linux {platform.release()}, file system of the libraries: "
        f"{first_line(['findmnt', '-n', '-o', 'FSTYPE,OPTIONS', '-T', str(work)])}",
        f"Qt {first_line(['qtpaths6', '--qt-version'])}, {first_line(['c++', '--version'])}, "
        f"{first_line(['7za', 'i'])}, {first_line(['valgrind', '--version'])}",
        f"load average at the start: {load_average()}",
    ]


def load_average():
    return " ".join(f"{x:.2f}" for x in os.getloadavg())


def ms(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 10 else f"{seconds:.2f} s"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def seconds_of(runs, what="seconds"):
    return median(getattr(m, what) for m in runs)


def generation_tables(results):
    lines = ["### Generation and archiving", "",
             "| library | images | listing | previews | rows | menus | writing | generation | "
             "corvane-cli, no archiver | whole corvane-cli | 7za alone | cat floor | "
             "whole / 7za | whole / 7za, each round | CPU time whole / 7za | generation / 7za |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in results:
        s = r.stages_ms
        whole, seven = seconds_of(r.whole), seconds_of(r.archiver)
        each, low, high = ratio_range([m.seconds for m in r.whole],
                                      [m.seconds for m in r.archiver])
        cpu = seconds_of(r.whole, "cpu_seconds") / seconds_of(r.archiver, "cpu_seconds")
        lines.append(
            f"| {r.library.title} | {r.library.count:,} | {s['Listing']:.1f} ms | "
            f"{s.get('Previews', float('nan')):.1f} ms | {s['Rows']:.1f} ms | "
            f"{s['Menus']:.1f} ms | {s['Writing']:.1f} ms | {s['Generation']:.1f} ms | "
            f"{ms(seconds_of(r.no_archiver))} | {ms(whole)} | {ms(seven)} | "
            f"{ms(seconds_of(r.floor))} | {whole / seven:.3f} | "
            f"{each:.3f} ({low:.2f}–{high:.2f}) | {cpu:.3f} | "
            f"{s['Generation'] / 1000 / seven:.3f} |")
    lines += ["", "| library | buttons.js | images on disk | archive | peak RSS corvane-cli | "
              "peak RSS of the whole run (7za) | peak RSS 7za alone | generation per image |",
              "|---|---:|---:|---:|---:|---:|---:|---:|"]
    for r in results:
        lines.append(
            f"| {r.library.title} | {r.buttons_js_bytes / 1e6:.2f} MB | "
            f"{r.library_bytes / 1e6:.0f} MB | {r.archive_bytes / 1e6:.0f} MB | "
            f"{mib(max(m.own_peak_kib for m in r.no_archiver))} | "
            f"{mib(max(m.max_rss_kib for m in r.whole))} | "
            f"{mib(max(m.max_rss_kib for m in r.archiver))} | "
            f"{r.stages_ms['Generation'] * 1000 / r.library.count:.2f} µs |")
    for r in results:
        if r.growth:
            lines += ["", f"Menu of the single group of {r.library.images:,} images built from the "
                      "first n of its files (one pass, as in generation):", "",
                      "| n | time | per image |", "|---:|---:|---:|"]
            lines += [f"| {n:,} | {t:.1f} ms | {t * 1000 / n:.2f} µs |" for n, t in r.growth]
    return lines


def instruction_table(figures):
    counts = sorted(figures.instructions.values(), key=lambda c: c.library.count)
    if not counts:
        return []
    lines = ["", "### Instructions (callgrind)", "",
             "Whole corvane-cli runs with the archiver that packs nothing, a second run each, "
             "every thread counted; per image net of the run on one image.", "",
             "| library | images | instructions | per image | per image, net |",
             "|---|---:|---:|---:|---:|"]
    for count in counts:
        net = "—"
        if count.library.count > 1 and any(c.library.count == 1 for c in counts):
            net = f"{per_image_instructions(figures, count.library):,.0f}"
        lines.append(f"| {count.library.title} | {count.library.count:,} | {count.total:,} | "
                     f"{count.total / count.library.count:,.0f} | {net} |")
    return lines


def copy_table(copy):
    cp = seconds_of(copy.cp)
    whole = seconds_of(copy.with_images)
    rest = seconds_of(copy.without_images)
    return ["", "### Copying an images folder", "",
            f"{copy.files:,} files of 1 to 8 KB in one group folder, copied with `corvane-cli "
            "--images` (no-op archiver) and with `cp -r`:", "",
            "| cp -r | corvane-cli --images | the same run without --images | copy alone | "
            "copy / cp -r |", "|---:|---:|---:|---:|---:|",
            f"| {ms(cp)} | {ms(whole)} | {ms(rest)} | {ms(whole - rest)} | "
            f"{(whole - rest) / cp:.2f} |"]


def stop_table(stop):
    lines = ["", f"### Stopped by SIGINT during the previews ({stop.library.title})", "",
             "| round | previews made at the signal | signal → exit | exit status |",
             "|---:|---:|---:|---:|"]
    for index, r in enumerate(stop.rounds, 1):
        taken = ms(r.seconds) if r.signalled else "ended before the signal"
        lines.append(f"| {index} | {r.previews_at_signal:,} | {taken} | {r.exit_status} |")
    return lines


def preview_memory_table(result):
    return ["", f"### Previews of large grey PNGs ({result.library.title})", "",
            "| runs | median time | peak RSS corvane-cli, median | largest | previews made |",
            "|---:|---:|---:|---:|---:|",
            f"| {len(result.runs)} | {ms(seconds_of(result.runs))} | "
            f"{mib(median(m.own_peak_kib for m in result.runs))} | "
            f"{mib(max(m.own_peak_kib for m in result.runs))} | "
            f"{result.previews} of {result.library.count} |"]


def startup_table(startup):
    lines = ["", "### Window start-up under Xvfb", "",
             "| program | median | fastest | slowest |", "|---|---:|---:|---:|"]
    for name, label in (("empty", "empty QWidget"), ("corvane", "corvane")):
        values = startup[name]
        lines.append(f"| {label} | {ms(median(values))} | {ms(min(values))} | "
                     f"{ms(max(values))} |")
    return lines


def targets_table(figures):
    lines = ["", "### Targets", "", "From bench/targets.json" +
             (" (a quick run: smaller libraries, figures for the harness only)" if figures.quick
              else "") + ".", "",
             "| target | at most | measured | verdict | from |", "|---|---:|---|---|---|"]
    for verdict in verdicts(figures):
        row = verdict.row
        met = {True: "met", False: "**missed**", None: "—"}[verdict.met]
        limit = f"{row['at_most']:g} {row['unit']}".replace(" -fold", "-fold")
        lines.append(f"| {row['what']} | {limit} | {verdict.text} | {met} | {row['from']} |")
    return lines


def report(figures, args, machine_lines, started):
    lines = [f"Made by `{args.command}` on {started:%Y-%m-%d %H:%M %z}.", ""]
    lines += [f"- {line}" for line in machine_lines]
    lines += [f"- load average at the end: {load_average()}", ""]
    lines += [f"Medians of {args.rounds} interleaved rounds (whole runs) and of "
              f"{args.repetitions} repetitions (stages); warm page cache.", ""]
    lines += generation_tables(list(figures.sizes.values()))
    lines += instruction_table(figures)
    for copy in figures.copies.values():
        lines += copy_table(copy)
    for stop in figures.stops.values():
        lines += stop_table(stop)
    for result in figures.preview_memory.values():
        lines += preview_memory_table(result)
    if figures.startup:
        lines += startup_table(figures.startup)
    lines += targets_table(figures)
    return "\n".join(lines)


def write_results(path, figures):
    text = path.read_text() if path.exists() else "# Benchmark results\n"
    if BEGIN_MARK not in text or END_MARK not in text:
        text += f"\n{BEGIN_MARK}\n{END_MARK}\n"
    before, rest = text.split(BEGIN_MARK, 1)
    _, after = rest.split(END_MARK, 1)
    path.write_text(f"{before}{BEGIN_MARK}\n{figures}\n{END_MARK}{after}")
