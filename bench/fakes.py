"""Stand-ins that take a program's place in a measured run."""
import os


def no_archiver_env(build, scratch, env=None):
    """An environment whose 7za packs nothing (bench/fakearchiver.cpp).

    It writes the ZIP directory of the files asked for and no file data,
    which is all corvane-cli checks, so that a run's time and memory are
    corvane-cli's own.
    """
    program = build / "bench" / "corvane-bench-fake-7za"
    if not program.exists():
        raise RuntimeError(f"{program} is not built")
    folder = scratch / "fake-7za"
    folder.mkdir(exist_ok=True)
    link = folder / "7za"
    if not link.exists():
        link.symlink_to(program)
    env = dict(os.environ if env is None else env)
    env["PATH"] = f"{folder}:{env['PATH']}"
    return env
