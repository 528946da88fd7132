"""corvane-cli's own peak RSS while it makes the previews of large images that
cannot be decoded scaled, every preview made afresh."""
from dataclasses import dataclass, field

from fakes import no_archiver_env
from harness import PeakProbe, run_measured
from libraries import app_folder, archive_path, cli_argv, forget_previews, previews_made, \
    work_folder


@dataclass
class PreviewMemoryResult:
    library: object
    runs: list = field(default_factory=list)
    previews: int = 0  # previews the last run made


def measure_preview_memory(build, work, library, rounds, scratch):
    app = app_folder(work, library)
    folder = work_folder(work, library)
    env = no_archiver_env(build, scratch)
    probe = PeakProbe(build, scratch)
    result = PreviewMemoryResult(library)
    for _ in range(rounds):
        forget_previews(folder)
        result.runs.append(run_measured(cli_argv(build, app), env=env, probe=probe))
        archive_path(app).unlink(missing_ok=True)
    result.previews = previews_made(folder)
    return result
