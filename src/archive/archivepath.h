#pragma once

#include <QString>

namespace corvane {

struct ArchivePath
{
    QString path;
    // The archive of another plugin that holds the plugin's own file name and
    // stays as it is; empty when the plugin took its own name.
    QString keptArchive;
    QString keptTopFolder; // what the kept archive holds; empty when unknown
};

// Where the plugin whose archive holds the one top folder topFolder is packed
// in outputFolder: fileName ("star stickers.zip"), unless an archive of that
// name holds anything but that folder (another plugin, or a file that is no
// ZIP). Then it is the first of "star stickers (2).zip", "star stickers
// (3).zip", ... that is free or holds this plugin already, so that each
// plugin's next version replaces its own archive and never another's.
ArchivePath ChooseArchivePath(const QString& outputFolder, const QString& fileName,
                              const QString& topFolder);

// The one top folder of the ZIP archive at path, as its central directory
// names it; empty when it is no readable ZIP, or holds more than one top
// folder, or a file at its top.
QString ArchiveTopFolder(const QString& path);

} // namespace corvane
