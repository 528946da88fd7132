#pragma once

#include <QString>

namespace corvane {

// Why a group folder of this name cannot be published as it is, or empty when
// it can: a name that a ZIP reader would unpack as another name (a control
// character: 7-Zip marks no ASCII name as UTF-8, and a reader takes an
// unmarked name for one of an old code page, where it is another character).
QString GroupNameRefusal(const QString& name);

// Why an image of this name cannot be published as it is, or empty when it
// can: the group rules, and a name that WordPress itself would not keep. A
// part between two dots that is the type of a script ("shell.php.png") can
// make a web server run the file as one, and WordPress renames such uploads.
QString ImageNameRefusal(const QString& name);

} // namespace corvane
