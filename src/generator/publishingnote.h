#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// One line that says what a finished plugin leaves out of the work folder:
// the count and the first few names. Empty when nothing was left out.
QString LeftOutNote(const QStringList& leftOut);

// One line that says the plugin has no image groups; empty when it has some.
QString NoGroupsNote(qsizetype groupCount);

} // namespace corvane
