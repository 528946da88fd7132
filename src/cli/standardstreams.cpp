#include "cli/standardstreams.h"

#include <QTextStream>
#include <cstdio>

namespace corvane {

bool StandardStreams::writeResult(const QString& line)
{
    // Flushed at once, so that a full disk or a closed pipe is found here.
    const QByteArray bytes = (line + u'\n').toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

void StandardStreams::writeMessage(const QString& line)
{
    QTextStream(stderr) << line << Qt::endl;
}

} // namespace corvane
