#include "cli/standardstreams.h"

#include <QTextStream>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvane {

bool StandardErrorIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

StandardStreams::StandardStreams() : m_terminal(StandardErrorIsTerminal()) {}

bool StandardStreams::writeResult(const QString& line)
{
    clearProgress();
    // Flushed at once, so that a full disk or a closed pipe is found here.
    const QByteArray bytes = (line + u'\n').toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

void StandardStreams::writeMessage(const QString& line)
{
    clearProgress();
    QTextStream(stderr) << line << Qt::endl;
}

void StandardStreams::showProgress(const QString& line)
{
    if (!m_terminal)
        return;
    // The new line covers the old one wholly, however long either is.
    const qsizetype padding = std::max<qsizetype>(0, m_shown - line.size());
    QTextStream(stderr) << u'\r' << line << QString(padding, u' ') << Qt::flush;
    m_shown = line.size();
}

void StandardStreams::clearProgress()
{
    if (m_shown == 0)
        return;
    QTextStream(stderr) << u'\r' << QString(m_shown, u' ') << u'\r' << Qt::flush;
    m_shown = 0;
}

} // namespace corvane
