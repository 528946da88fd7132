#pragma once

#include "archive/processrunner.h"
#include "base/ioresult.h"

#include <QString>
#include <QStringList>

namespace corvane {

// The archive's file name: the plugin name trimmed of spaces and lower-cased,
// every character that a path or a Windows file name may not hold, and every
// leading dot, turned into "_", followed by ".zip".
QString ArchiveFileName(const QString& pluginName);

// The archiver's path: 7za (7za.exe on Windows) in the application folder, else
// on PATH; empty when neither exists.
QString FindArchiver(const QString& appFolder);

// Removes the partial archives and name lists that earlier runs left in the
// output folder, unless the process that writes one is still running.
void RemoveStalePartialArchives(const QString& outputFolder);

// What PackFiles is asked to do: files are paths relative to folder, with "/"
// between segments; the archive holds exactly these, under one top-level folder
// named after folder.
struct PackRequest
{
    QString archiver;
    QString folder;
    QStringList files;
    QString archivePath;
};

// Packs the files into a fresh ZIP archive. It is written under a short
// temporary name beside archivePath and replaces an older archive only when
// the archiver succeeded and the archive's central directory lists exactly the
// files asked for, each with the size and CRC-32 of the file. A stop request
// ends the archiver; the partial archive goes and the older one stays.
IoResult PackFiles(ProcessRunner& runner, const StopRequest& stop, const PackRequest& request);

} // namespace corvane
