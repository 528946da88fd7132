#include "previews/filestamp.h"

#include <QFile>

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

#ifndef Q_OS_WIN
FileStamp stampOf(const struct stat& info)
{
    return {qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec / 1000000)};
}
#endif

} // namespace

FileStamp ReadFileStamp(const QString& path)
{
#ifdef Q_OS_WIN
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(reinterpret_cast<const wchar_t*>(path.utf16()), GetFileExInfoStandard,
                              &data)) {
        return {};
    }
    const quint64 ticks =
        (quint64(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return {qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow), qint64(ticks / 10000)};
#else
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
#endif
}

FileStart ReadFileStart(const QString& path, qsizetype bytes)
{
#ifdef Q_OS_WIN
    FileStart start{ReadFileStamp(path), {}};
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        start.head = file.read(bytes);
    return start;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {ReadFileStamp(path), {}};
    FileStart start;
    struct stat info;
    start.stamp = ::fstat(fd, &info) == 0 ? stampOf(info) : ReadFileStamp(path);
    start.head.resize(bytes);
    qsizetype read = 0;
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
