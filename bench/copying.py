"""corvane-cli --images against cp -r of the same images folder."""
import shutil
from dataclasses import dataclass, field
from pathlib import Path

from fakes import no_archiver_env
from harness import run_measured, take_turns
from libraries import PREFIX, PREVIEW_FOLDER, app_folder, cli_argv, work_folder


@dataclass
class CopyResult:
    library: object
    files: int = 0
    cp: list = field(default_factory=list)
    with_images: list = field(default_factory=list)
    without_images: list = field(default_factory=list)


def measure_copy(build, work, library, rounds, scratch):
    """Both runs of corvane-cli use the archiver that packs nothing; the run
    without --images on the folder just copied is the rest of the work, so the
    difference is the copy alone."""
    source = work / f"copy-source-{library.label}"
    library_folder = work_folder(work, library)

    def generated(folder, names):
        if Path(folder) != library_folder:
            return []
        return [n for n in names if n == PREVIEW_FOLDER or Path(folder, n).is_file()]

    if not source.exists():
        # The group folders only, without what generation wrote beside them.
        shutil.copytree(library_folder, source, ignore=generated)
    app = scratch / "copy-app"
    shutil.rmtree(app, ignore_errors=True)
    shutil.copytree(app_folder(work, library) / "template", app / "template")
    (app / "output").mkdir()
    (app / "plugin").mkdir()
    target = app / "plugin" / PREFIX
    copied = scratch / "cp-copy"
    env = no_archiver_env(build, scratch)
    argv = cli_argv(build, app, description="Copy benchmark.")
    result = CopyResult(library, files=sum(1 for p in source.rglob("*") if p.is_file()))
    run_measured(["cp", "-r", str(source), str(copied)])
    shutil.rmtree(copied)

    def cp():
        result.cp.append(run_measured(["cp", "-r", str(source), str(copied)]))
        shutil.rmtree(copied)

    def corvane():
        shutil.rmtree(target, ignore_errors=True)
        result.with_images.append(run_measured(argv + ["--images", str(source)], env=env))
        result.without_images.append(run_measured(argv, env=env))

    take_turns(rounds, cp, corvane)
    shutil.rmtree(target, ignore_errors=True)
    return result
