"""The synthetic image libraries the benchmarks run on, each written once into
the work folder of its own application folder and kept between runs.

A library's label names its shape and kind: 100x200 is 100 groups of 200 small
PNGs of noise, 100x200-8px the same shape in PNGs of 8 x 8 pixels, 2x100-photos
1200 x 800 JPEG photos, 1x60-grey large grey PNGs.
"""
import hashlib
import shutil
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

from harness import log

HERE = Path(__file__).resolve().parent
PREFIX = "plugin_1234567"
PLUGIN_NAME = "Bench Pack"
SEED = "corvane"
PREVIEW_FOLDER = "corvane-previews"

# What each kind looks like in a table, and who writes it.
KINDS = {
    "": ("", "makelibrary.py"),
    "8px": (" PNGs of 8 × 8", "makelibrary.py"),
    "grey": (" grey PNGs", "makelibrary.py"),
    "photos": (" photos", "makephotos.cpp"),
}


@dataclass(frozen=True)
class Library:
    groups: int
    images: int
    kind: str = ""

    @property
    def label(self):
        return f"{self.groups}x{self.images}" + (f"-{self.kind}" if self.kind else "")

    @property
    def title(self):
        return f"{self.groups} × {self.images}{KINDS[self.kind][0]}"

    @property
    def count(self):
        return self.groups * self.images

    @property
    def photos(self):
        return self.kind == "photos"

    @staticmethod
    def parse(label):
        shape, _, kind = label.partition("-")
        groups, _, images = shape.partition("x")
        if kind not in KINDS or not groups.isdigit() or not images.isdigit():
            raise ValueError(f"not a library: {label} (GROUPSxIMAGES with -8px, -photos or "
                             "-grey, or nothing)")
        return Library(int(groups), int(images), kind)


# Measured for the tables of generation and archiving; the targets add the
# libraries they need (bench/targets.json).
LIBRARIES = [Library(10, 100), Library(100, 100), Library(100, 200), Library(100, 1000),
             Library(1, 20000), Library(2, 100, "photos"), Library(100, 200, "8px")]
QUICK_LIBRARIES = [Library(10, 100), Library(10, 200), Library(1, 1000),
                   Library(2, 100, "photos"), Library(10, 100, "8px")]
# The run that every instruction count is taken against: one image, so what
# is left is start-up and the work of a run whatever its size.
BASELINE = Library(1, 1, "8px")


def app_folder(work, library):
    return work / library.label / "app"


def work_folder(work, library):
    return app_folder(work, library) / "plugin" / PREFIX


def _writer(build, library, target):
    if library.photos:
        return [str(build / "bench" / "corvane-bench-make-photos"), str(target),
                str(library.groups), str(library.images), SEED]
    kind = ["--kind", library.kind] if library.kind else []
    return [sys.executable, str(HERE / "makelibrary.py"), str(target), str(library.groups),
            str(library.images), "--seed", SEED] + kind


def ensure_library(work, library, build):
    """Makes the library once; later runs reuse it while its recipe is unchanged."""
    app = app_folder(work, library)
    maker = HERE / KINDS[library.kind][1]
    recipe = hashlib.sha256(maker.read_bytes()).hexdigest() + f" {library.label} {SEED}"
    stamp = work / library.label / "library.stamp"
    target = work_folder(work, library)
    if not (stamp.exists() and stamp.read_text() == recipe):
        log(f"writing the {library.label} library ({library.count:,} images)")
        shutil.rmtree(work / library.label, ignore_errors=True)
        target.mkdir(parents=True)
        subprocess.run(_writer(build, library, target), check=True, stdout=subprocess.DEVNULL)
        stamp.write_text(recipe)
    # The templates follow the build, so that a changed template is measured.
    shutil.rmtree(app / "template", ignore_errors=True)
    shutil.copytree(build / "Corvane" / "template", app / "template")
    (app / "output").mkdir(exist_ok=True)


def library_bytes(folder):
    return sum(p.stat().st_size for p in folder.glob("*/*")
               if p.is_file() and p.parent.name != PREVIEW_FOLDER)


def forget_previews(folder):
    """A run after this one makes every preview afresh, as a first run does."""
    shutil.rmtree(folder / PREVIEW_FOLDER, ignore_errors=True)


def previews_made(folder):
    """How many images have a menu preview in the previews folder now (an
    image larger than the Media tab's previews has a second one, NAME.240.EXT)."""
    return sum(1 for p in (folder / PREVIEW_FOLDER).glob("*/*")
               if p.is_file() and not p.stem.endswith(".240"))


def cli_argv(build, app, description="Synthetic images for the benchmarks."):
    """corvane-cli as the window's Generate Plugin runs it, on a library's work folder."""
    return [str(build / "Corvane" / "corvane-cli"), "--app-folder", str(app), "--prefix", PREFIX,
            "--name", PLUGIN_NAME, "--description", description, "--author", "Corvane"]


def archive_path(app):
    return app / "output" / f"{PLUGIN_NAME.lower()}.zip"
