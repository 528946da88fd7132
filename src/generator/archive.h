#pragma once

#include "generator/processrunner.h"
#include "textutil/ioresult.h"

#include <QString>

namespace corvane {

// The archive's file name: the plugin name trimmed of spaces and lower-cased,
// every character that a path or a Windows file name may not hold turned into
// "_", followed by ".zip".
QString ArchiveFileName(const QString& pluginName);

// The archiver's path: 7za (7za.exe on Windows) in the application folder, else
// on PATH; empty when neither exists.
QString FindArchiver(const QString& appFolder);

// Packs folder (its own name becomes the archive's top-level folder) into a
// fresh ZIP archive at archivePath. The archive is written under a temporary
// name beside it and replaces an older archive only once the archiver succeeded.
IoResult PackFolder(ProcessRunner& runner, const QString& archiver, const QString& folder,
                    const QString& archivePath);

} // namespace corvane
