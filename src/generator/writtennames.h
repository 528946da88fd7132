#pragma once

#include "base/ioresult.h"

#include <QList>
#include <QString>

namespace corvane {

// What buttons.js records of a plugin whose files were named for the
// WordPress.org directory: each group's published folder with the name the
// user wrote, and each image's published name with the name it had.
struct WrittenName
{
    QString published{};
    QString written{}; // empty where the script names none
};

struct WrittenGroup
{
    WrittenName folder{};
    QList<WrittenName> files{};
};

// Reads the groups' and images' names from the text of a buttons.js that
// Corvane wrote; nothing for any other text.
QList<WrittenGroup> ReadWrittenNames(const QString& script);

// Gives the group folders, images and previews in folder (a plugin's files
// as published: a ZIP unpacked, or the folder WordPress installed) back the
// names their buttons.js records as written. Only a name from which Corvane
// makes exactly the published one is taken, so a script that claims other
// names renames nothing; what is not recorded stays as it is. Fails when a
// rename fails, naming it.
IoResult RestoreWrittenNames(const QString& folder);

} // namespace corvane
