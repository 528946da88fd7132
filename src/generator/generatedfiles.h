#pragma once

#include "base/ioresult.h"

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

// What a generation wrote at the top of a work folder, by content, so that a
// file of the user's that bears a generated file's name is never replaced
// by it: the user's README.txt is one file with readme.txt on Windows, and a
// readme.txt or plugin.php of the user's would be lost on every platform.
// The record lies in Corvane's records folder (AppFolders), not in the work
// folder, where a copied folder could bring one along.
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

    // Notes the file name, just written, as Corvane's.
    IoResult noteWritten(const QString& name);

private:
    QString path(const QString& name) const;
    IoResult saveRecord() const;

    QString m_workFolder;
    QString m_recordFile;
    QMap<QString, QByteArray> m_digests; // file name -> SHA-256 of its content
};

} // namespace corvane
