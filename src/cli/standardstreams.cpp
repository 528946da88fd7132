#include "cli/standardstreams.h"

#include "cli/consoletext.h"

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
    return WriteConsoleText(stdout, line + u'\n');
}

void StandardStreams::writeMessage(const QString& line)
{
    clearProgress();
    WriteConsoleText(stderr, line + u'\n');
}

void StandardStreams::showProgress(const QString& line)
{
    if (!m_terminal)
        return;
    // The new line covers the old one wholly, however long either is.
    const qsizetype padding = std::max<qsizetype>(0, m_shown - line.size());
    WriteConsoleText(stderr, u'\r' + line + QString(padding, u' '));
    m_shown = line.size();
}

void StandardStreams::clearProgress()
{
    if (m_shown == 0)
        return;
    WriteConsoleText(stderr, u'\r' + QString(m_shown, u' ') + u'\r');
    m_shown = 0;
}

} // namespace corvane
