#pragma once

#include "archive/filechecksum.h"
#include "base/stoprequest.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvane {

// Compares an archive's central directory with the files asked for, each
// named top + "/" + file as UTF-8: empty when the archive holds every one of
// them once, as a file, and nothing else, and marks every name that is not
// printable ASCII as UTF-8. Otherwise it names what is wrong: a fault of the
// directory itself, else its first unmarked name, else its first folder or
// link, else the first name in byte order that is missing, not asked for or
// held twice.
QString CheckArchiveEntries(const QString& archive, const QString& top, const QStringList& files);

// The files asked for by the hash of their UTF-8 names, as indices into the
// list: an open-addressing table at most half full, which holds no copy of a
// name. Made once, while the archiver runs, say.
class AskedNames
{
public:
    explicit AskedNames(const QStringList& files);

    // The index of the file whose UTF-8 name is bytes, or -1.
    qsizetype find(QByteArrayView bytes) const;

private:
    struct Slot
    {
        quint32 hashHigh = 0;
        qint32 index = 0; // 1 + the file's index; 0: empty
    };

    const QStringList& m_files;
    std::vector<Slot> m_slots;
    qsizetype m_mask = 0;
};

// What the files asked for held when they were read: their checksums as
// ChecksumFiles gives them, in the files' order, from files in folder; stopped
// when a stop ended that reading. names, when given, was made of the same
// files.
struct AskedContents
{
    const std::vector<FileChecksum>& checksums;
    const QString& folder;
    bool stopped = false;
    const AskedNames* names = nullptr;
};

// CheckArchiveEntries, and then whether each entry holds what its file held:
// the size and CRC-32 that the directory states must be the file's. The
// first entry in the directory's order that does not is named.
QString CheckArchiveEntries(const QString& archive, const QString& top, const QStringList& files,
                            const AskedContents& contents);

} // namespace corvane
