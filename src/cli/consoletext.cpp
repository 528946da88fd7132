/*
 * Sends text either straight to a Windows console as UTF-16 or through the C stream as encoded
 * bytes, and reports whether the whole of it went out.
 */
#include "cli/consoletext.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace corvane {

namespace {

bool writeBytes(std::FILE* stream, const QByteArray& bytes)
{
    // fwrite may only fill the stream's buffer; the flush is what brings a full disk or a closed
    // pipe into the result.
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stream) == 0;
}

} // namespace

bool WriteConsoleText(std::FILE* stream, const QString& text)
{
#ifdef Q_OS_WIN
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // WriteConsoleW bypasses the stream's buffer, so bytes still waiting there would otherwise
        // appear after this text.
        std::fflush(stream);
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) &&
               written == wide.size();
    }
    return writeBytes(stream, text.toUtf8());
#else
    return writeBytes(stream, text.toLocal8Bit());
#endif
}

} // namespace corvane
