"""corvane-cli stopped by SIGINT while it makes previews: the time from the
signal to its exit."""
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

from fakes import no_archiver_env
from libraries import app_folder, archive_path, cli_argv, forget_previews, previews_made, \
    work_folder

# The signal goes when this share of the previews is made: the run is then
# well inside the previews and has most of them ahead of it.
SHARE_BEFORE_SIGNAL = 0.05
POLL_SECONDS = 0.005


@dataclass
class StopRound:
    seconds: float  # from the signal to the exit; 0 when it ended before the signal
    exit_status: int
    previews_at_signal: int
    signalled: bool


@dataclass
class StopResult:
    library: object
    rounds: list = field(default_factory=list)

    @property
    def signalled(self):
        return [r for r in self.rounds if r.signalled]


def measure_stop(build, work, library, rounds, scratch):
    app = app_folder(work, library)
    folder = work_folder(work, library)
    env = no_archiver_env(build, scratch)
    cli = cli_argv(build, app)
    wanted = max(1, round(library.count * SHARE_BEFORE_SIGNAL))
    result = StopResult(library)
    for _ in range(rounds):
        forget_previews(folder)
        archive_path(app).unlink(missing_ok=True)
        with tempfile.TemporaryFile() as errors:
            process = subprocess.Popen(cli, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=errors)
            while process.poll() is None and previews_made(folder) < wanted:
                time.sleep(POLL_SECONDS)
            made = previews_made(folder)
            if process.poll() is not None:
                result.rounds.append(StopRound(0.0, process.returncode, made, False))
                continue
            signalled = time.perf_counter()
            process.send_signal(signal.SIGINT)
            status = process.wait(timeout=600)
            result.rounds.append(StopRound(time.perf_counter() - signalled, status, made, True))
    archive_path(app).unlink(missing_ok=True)
    return result
