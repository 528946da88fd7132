"""Instructions of a whole corvane-cli run under callgrind, with an archiver
that packs nothing (valgrind does not follow it), every thread counted."""
import re
import shutil
import subprocess
from dataclasses import dataclass

from fakes import no_archiver_env
from harness import log, run_measured
from libraries import app_folder, archive_path, cli_argv


@dataclass
class InstructionCount:
    library: object
    total: int  # instructions of the whole process


def count_instructions(build, work, library, scratch):
    if shutil.which("valgrind") is None:
        raise RuntimeError("valgrind is not on PATH (Debian package valgrind)")
    app = app_folder(work, library)
    env = no_archiver_env(build, scratch)
    cli = cli_argv(build, app)
    # A second run is measured: the previews and the generated files exist.
    run_measured(cli, env=env)
    out = scratch / f"callgrind-{library.label}.out"
    log(f"counting the instructions of a run over {library.label}")
    done = subprocess.run(["valgrind", "--tool=callgrind", "--quiet",
                           f"--callgrind-out-file={out}", *cli],
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    archive_path(app).unlink(missing_ok=True)
    if done.returncode != 0:
        raise RuntimeError(f"callgrind of corvane-cli on {library.label} exited with "
                           f"{done.returncode}: {done.stderr.strip()[-2000:]}")
    found = re.search(r"^(?:summary|totals): (\d+)", out.read_text(), re.M)
    if not found:
        raise RuntimeError(f"{out} holds no instruction total")
    return InstructionCount(library, int(found.group(1)))
