#pragma once

#include <QFileInfo>

namespace corvane {

// Whether an entry is hidden or a system file: the file attributes on Windows;
// elsewhere a name that starts with "." is hidden and nothing is a system file.
bool IsHiddenOrSystem(const QFileInfo& entry);

} // namespace corvane
