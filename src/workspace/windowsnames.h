#pragma once

#include <QString>

namespace corvane {

// Why Windows cannot hold a file or folder of this name, or an empty text when
// it can: a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with
// any extension), a trailing dot or space (which Windows drops), or one of
// < > : " / \ | ? * or a control character. Such names reach a Windows
// program from file systems made elsewhere (a share, a USB stick written on
// Linux); copied by name, they would write to a device or to another file.
QString WhyWindowsCannotHold(const QString& name);

} // namespace corvane
