/*
 * Looks up, through the platform's own calls, whether an entry is hidden and which file it is. A
 * failed lookup is no error: it gives false, or an identity whose exists is false. Two failed
 * identities compare equal, so equality means the same entry only where exists is true.
 */
#include "scan/fileattributes.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace corvane {

bool IsHiddenOrSystem(const QFileInfo& entry)
{
#ifdef Q_OS_WIN
    const std::wstring path = entry.absoluteFilePath().toStdWString();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
    return entry.fileName().startsWith(u'.');
#endif
}

FileIdentity ReadFileIdentity(const QString& path, Links links, bool* isFolder)
{
    // Cleared before anything can fail, so that every early return leaves it false.
    if (isFolder)
        *isFolder = false;
#ifdef Q_OS_WIN
    // Without this flag CreateFileW opens no folder.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (links == Links::DoNotFollow)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool read = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!read)
        return {};
    // Opened unfollowed, a link to a folder has both attributes; the second test keeps it from
    // counting as a folder.
    if (isFolder) {
        *isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    }
    // Widened before the shift, which would overflow 32 bits: halves 1 and 2 give 0x100000002.
    return {true, info.dwVolumeSerialNumber,
            (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat info;
    const QByteArray encoded = QFile::encodeName(path);
    const int status = links == Links::Follow ? ::stat(encoded.constData(), &info)
                                              : ::lstat(encoded.constData(), &info);
    if (status != 0)
        return {};
    if (isFolder)
        *isFolder = S_ISDIR(info.st_mode);
    return {true, quint64(info.st_dev), quint64(info.st_ino)};
#endif
}

} // namespace corvane
