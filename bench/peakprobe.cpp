// Loaded with LD_PRELOAD by bench/harness.py, into corvane-cli and whatever it
// starts: when a process ends through exit(), it appends "PID PEAK_KIB" (the
// process's own high-water mark of resident memory) to the file that
// CORVANE_BENCH_PEAK_FILE names. wait4 gives only the largest process of a
// tree, which in a whole run is 7za.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

long ownPeakKib()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    long peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            peak = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return peak;
}

__attribute__((destructor)) void reportPeak()
{
    const char* path = std::getenv("CORVANE_BENCH_PEAK_FILE");
    if (path == nullptr)
        return;
    char line[64];
    const int size =
        std::snprintf(line, sizeof line, "%ld %ld\n", static_cast<long>(getpid()), ownPeakKib());
    const int file = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (file < 0 || size <= 0)
        return;
    // One write, so that the lines of processes ending together stay whole.
    if (write(file, line, static_cast<std::size_t>(size)) != size)
        std::fputs("corvane-bench-peak-probe: could not report the peak\n", stderr);
    close(file);
}

} // namespace
