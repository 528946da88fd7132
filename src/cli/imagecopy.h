#pragma once

#include "textutil/ioresult.h"

#include <QString>

namespace corvane {

// Copies everything inside source, hidden entries and sub-folders included,
// into target, which is created when missing; files already there are replaced.
IoResult CopyFolderContents(const QString& source, const QString& target);

} // namespace corvane
