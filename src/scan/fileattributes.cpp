#include "scan/fileattributes.h"

#ifdef Q_OS_WIN
#include <windows.h>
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

} // namespace corvane
