#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

// What tells a changed file from an unchanged one: its size and the time of
// its last change, in milliseconds of the file system's clock.
struct FileStamp
{
    qint64 size = -1; // -1: the file could not be read
    qint64 modified = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One status call, no time-zone conversion: safe and quick from many
// threads at once.
FileStamp ReadFileStamp(const QString& path);

// A file's stamp and its first bytes (fewer when the file is shorter; none
// when it cannot be read), taken from one opening of the file where the
// system allows: one walk of the path instead of two.
struct FileStart
{
    FileStamp stamp;
    QByteArray head;
};
FileStart ReadFileStart(const QString& path, qsizetype bytes);

} // namespace corvane
