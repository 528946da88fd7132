#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// Compares an archive's central directory with the files asked for, each
// named top + "/" + file as UTF-8: empty when the archive holds every one of
// them once, as a file, and nothing else, and marks every name that is not
// printable ASCII as UTF-8. Otherwise it names what is wrong: a fault of the
// directory itself, else its first unmarked name, else its first folder or
// link, else the first name in byte order that is missing, not asked for or
// held twice.
QString CheckArchiveEntries(const QString& archive, const QString& top, const QStringList& files);

} // namespace corvane
