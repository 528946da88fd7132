#pragma once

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

} // namespace corvane
