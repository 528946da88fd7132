"""corvane-cli.exe under Wine against 7za.exe alone, by bench/windows-ratio.sh.

It needs the portable ZIP of make windows; without it the row says so. The
script times both in one Wine prefix, rounds alternating which goes first, and
prints one Markdown row, which is read back here.
"""
import re
import subprocess
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROW = re.compile(r"^\| [^|]+ \| (\d+) \| [\d.]+ \| ([\d.]+) \| ([\d.]+) \| ([\d.]+) "
                 r"\(([\d.]+)–([\d.]+)\) \|$")


@dataclass
class WineResult:
    whole_seconds: float
    alone_seconds: float
    ratio: float
    low: float
    high: float
    rounds: int


def windows_zip():
    """The portable ZIP that make windows writes, or None."""
    found = sorted((HERE.parent / "build" / "windows").glob("Corvane-*-windows-x64.zip"))
    return found[-1] if found else None


def measure_wine(library, rounds):
    kind = library.kind or "noise"
    done = subprocess.run(["bash", str(HERE / "windows-ratio.sh"), str(library.groups),
                           str(library.images), str(rounds), kind],
                          check=True, capture_output=True, text=True)
    for line in done.stdout.splitlines():
        found = ROW.match(line.strip())
        if found:
            whole, alone, ratio, low, high = (float(v) for v in found.groups()[1:])
            return WineResult(whole, alone, ratio, low, high, rounds)
    raise RuntimeError(f"bench/windows-ratio.sh printed no figures: {done.stdout}{done.stderr}")
