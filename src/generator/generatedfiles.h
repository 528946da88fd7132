#pragma once

#include "base/ioresult.h"
#include "previews/filestamp.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace corvane {

// The files that a generation writes at the top of a work folder, exactly as
// the ZIP names them: plugin.php, buttons.js, style.css, custom-icon.png,
// readme.txt.
const QStringList& GeneratedFileNames();

// Whether a name at the top of a work folder is one of the generated files.
bool IsGeneratedFile(const QString& name);

// What a generation wrote at the top of a work folder, so that a file of the
// user's that bears a generated file's name is never replaced by it: the
// user's README.txt is one file with readme.txt on Windows, and a readme.txt
// or plugin.php of the user's would be lost on every platform. Each file is
// on record by its stamp, which tells it at a glance while it is the very
// file written, and by its content's digest, which still tells it in a copy
// of the application folder. The record lies in Corvane's records folder
// (AppFolders), not in the work folder, where a copied folder could bring
// one along.
class GeneratedFiles
{
public:
    GeneratedFiles(QString workFolder, QString recordFile);

    // Reads the record and checks the work folder before anything is
    // written. It fails, naming the entry and what to do, when the top of the
    // work folder holds an entry whose name is a generated file's in another
    // letter case, one of a generated name that is no regular file (a folder,
    // a link), or a file that Corvane did not write (its content is not the
    // one recorded). A work folder without a record was made before records
    // were kept (or restored from a ZIP): its files are taken as Corvane's
    // when all five are there, as every finished generation leaves them.
    IoResult check();

    // Notes the file name, just written, as Corvane's: its stamp is on
    // record at once, its digest once recordDigests() has run.
    IoResult noteWritten(const QString& name);

    // Puts the digest of every file noted since check() on record, reading
    // the files back: it may run on another thread while they are packed. A
    // file that changed since it was noted keeps its stamp alone.
    IoResult recordDigests();

private:
    QString path(const QString& name) const;
    // Durable: forced to the disk before it returns.
    IoResult saveRecord(bool durable) const;

    QString m_workFolder;
    QString m_recordFile;
    QMap<QString, QByteArray> m_digests; // file name -> SHA-256 of its content
    QMap<QString, FileStamp> m_stamps;
    QStringList m_undigested; // noted since check(), digests not yet read
};

} // namespace corvane
