/*
 * Reduces a file to a size and one 64-bit mix of its times and file number, so a later look can
 * tell by comparison whether it changed. Both platform branches pass their numbers through the
 * same mixing, and anything but a regular file yields the default stamp, whose size is -1. Reading
 * the first bytes builds on this: the stamp is taken before the bytes, so a write between the two
 * leaves an outdated stamp beside the newer bytes rather than the reverse.
 */
#include "previews/filestamp.h"

#include <QFile>
#include <initializer_list>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

namespace {

// Several numbers in one, for comparing only: equal mixes mean equal numbers
// but for chances of one in 2^64.
quint64 mixed(std::initializer_list<quint64> numbers)
{
    quint64 value = 0x2545f4914f6cdd1dULL;
    for (const quint64 number : numbers) {
        // Each number goes into the running value, so order counts: swapping two times changes the
        // mix. Every step is reversible modulo 2^64, so lists differing in a single number never
        // collide.
        value = (value ^ number) * 0x9e3779b97f4a7c15ULL;
        value ^= value >> 31;
        value *= 0xbf58476d1ce4e5b9ULL;
        value ^= value >> 29;
    }
    return value;
}

#ifdef Q_OS_WIN
qint64 nanoseconds(LARGE_INTEGER ticks)
{
    return qint64(ticks.QuadPart) * 100;
}
#else
FileStamp stampOf(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return {};
    FileStamp stamp;
    stamp.size = qint64(info.st_size);
    // Only equality matters, so a time before 1970 may wrap around as unsigned.
    stamp.change = mixed({quint64(info.st_mtim.tv_sec) * 1000000000 + quint64(info.st_mtim.tv_nsec),
                          quint64(info.st_ctim.tv_sec) * 1000000000 + quint64(info.st_ctim.tv_nsec),
                          quint64(info.st_ino)});
    return stamp;
}
#endif

} // namespace

FileStamp ReadFileStamp(const QString& path)
{
#ifdef Q_OS_WIN
    // Opened for its attributes only, and never through a link.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    FILE_BASIC_INFO basic;
    BY_HANDLE_FILE_INFORMATION info;
    // Both calls are needed: the change time comes from the first, the size and file index from
    // the second.
    const bool read = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
                      GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!read ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return {};
    FileStamp stamp;
    // Widened before the shift, or the high half would be lost: high 1 and low 5 give 4294967301.
    stamp.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.change =
        mixed({quint64(nanoseconds(basic.LastWriteTime)), quint64(nanoseconds(basic.ChangeTime)),
               (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow});
    return stamp;
#else
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
#endif
}

FileStart ReadFileStart(const QString& path, qsizetype bytes)
{
#ifdef Q_OS_WIN
    FileStart start{ReadFileStamp(path), {}};
    QFile file(path);
    if (start.stamp.isFile() && file.open(QIODevice::ReadOnly))
        start.head = file.read(bytes);
    return start;
#else
    // Never through a link, and never waiting for a pipe's writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // A file that may not be read can still have a valid stamp, with an empty head.
    if (fd < 0)
        return {ReadFileStamp(path), {}};
    FileStart start;
    struct stat info;
    start.stamp = ::fstat(fd, &info) == 0 ? stampOf(info) : FileStamp();
    if (!start.stamp.isFile()) {
        ::close(fd);
        return start;
    }
    start.head.resize(bytes);
    qsizetype read = 0;
    // One read may return less than asked. With bytes 32 and a 20-byte file, the first gives 20,
    // the next 0, and the head is cut to 20. An error also keeps what was already read.
    while (read < bytes) {
        const ssize_t got =
            ::pread(fd, start.head.data() + read, size_t(bytes - read), off_t(read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += got;
    }
    start.head.truncate(read);
    ::close(fd);
    return start;
#endif
}

} // namespace corvane
