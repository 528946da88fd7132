// A program that tests put where Corvane looks for 7za, to play an archiver
// that succeeds, hangs or dies, on every platform (a shell script runs on
// POSIX systems only). What it does is written in the file beside it that is
// named like it, plus ".mode":
//   succeed  ends with status 0
//   hang     writes "junk" to the archive it was asked to write, its process
//            id to the file named like it plus ".pid", and waits ten minutes
//   die      writes "junk" to the archive, then ends as a killed process does
// Corvane calls it as "7za a -tzip -spd -scsUTF-8 ARCHIVE ...".
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <unistd.h>
#endif

namespace {

constexpr int kArchiveArgument = 5;

#ifdef _WIN32
using Path = std::wstring;

Path ownPath()
{
    wchar_t buffer[32768];
    const DWORD size = GetModuleFileNameW(nullptr, buffer, 32768);
    return Path(buffer, size);
}

std::FILE* open(const Path& path, const wchar_t* mode)
{
    return _wfopen(path.c_str(), mode);
}

long processId()
{
    return static_cast<long>(GetCurrentProcessId());
}

[[noreturn]] void endAsKilled()
{
    // An NTSTATUS failure, as a process ended by a fault reports.
    TerminateProcess(GetCurrentProcess(), 0xC0000409u);
    ExitProcess(1);
}

#define FAKE_TEXT(text) L##text
#else
using Path = std::string;

Path ownPath()
{
    char buffer[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer);
    return size > 0 ? Path(buffer, static_cast<std::size_t>(size)) : Path();
}

std::FILE* open(const Path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

long processId()
{
    return static_cast<long>(getpid());
}

[[noreturn]] void endAsKilled()
{
    raise(SIGKILL);
    _exit(1);
}

#define FAKE_TEXT(text) text
#endif

std::string readMode(const Path& self)
{
    std::FILE* file = open(self + FAKE_TEXT(".mode"), FAKE_TEXT("rb"));
    if (!file)
        return {};
    char buffer[64] = {};
    const std::size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    std::string mode(buffer, size);
    while (!mode.empty() && (mode.back() == '\n' || mode.back() == '\r' || mode.back() == ' '))
        mode.pop_back();
    return mode;
}

void writeText(const Path& path, const std::string& text)
{
    if (std::FILE* file = open(path, FAKE_TEXT("wb"))) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

} // namespace

#ifdef _WIN32
// Wide arguments: the archive's path may hold any letter.
int wmain(int argc, wchar_t* argv[])
#else
int main(int argc, char* argv[])
#endif
{
    const Path self = ownPath();
    const std::string mode = readMode(self);
    if (mode == "succeed")
        return 0;
    if (mode == "hang" || mode == "die") {
        if (argc > kArchiveArgument)
            writeText(argv[kArchiveArgument], "junk");
        if (mode == "die")
            endAsKilled();
        writeText(self + FAKE_TEXT(".pid"), std::to_string(processId()) + "\n");
        std::this_thread::sleep_for(std::chrono::minutes(10));
        return 0;
    }
    std::fprintf(stderr, "fake archiver: no mode beside the program (\"%s\")\n", mode.c_str());
    return 2;
}
