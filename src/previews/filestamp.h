#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

// What tells a changed file from an unchanged one: its size, and the times of
// its last change and of the last change of its status mixed with the file's
// number. The status time cannot be set back by any program (a copy that
// keeps the modification time, an unpacked archive, a file replaced by
// another of the same size all give a new one), and a file put in the place
// of another is another file. Times are in nanoseconds of the file system's
// clock. A stamp is kept for every image of a library, so it stays small.
struct FileStamp
{
    qint64 size = -1;   // -1: not a regular file, or not readable
    quint64 change = 0; // the two times and the file's number, mixed

    bool isFile() const { return size >= 0; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One status call of the entry itself (a link is not followed, and gives no
// file), no time-zone conversion: safe and quick from many threads at once.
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
