# Sourced by the smoke runs: run_cli OUT ERR PROGRAM ARGS... runs a Windows
# program through the Wine runner with stdout and stderr in files and sets
# status to its exit status. Under Wine a program sometimes hangs in its exit
# after its last line (README, "Corvane on Windows"): one that has printed its
# result and has not ended 20 s later is ended, said so on stderr, and counts
# as having exited with 0; its output is checked by the caller all the same.
run_cli() {
    local out=$1 err=$2 pid waited=0
    shift 2
    "$wine_run" "$@" >"$out" 2>"$err" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ -s "$out" ]; then
            waited=$((waited + 1))
            if [ "$waited" -gt 40 ]; then
                kill "$pid" 2>/dev/null || true
                wait "$pid" 2>/dev/null || true
                echo "smoke: $(basename "$3") printed its result but did not end within 20 s; ended it" >&2
                status=0
                return
            fi
        fi
        sleep 0.5
    done
    status=0
    wait "$pid" || status=$?
}
