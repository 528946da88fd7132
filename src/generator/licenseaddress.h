#pragma once

#include <QString>

namespace corvane {

// The address of the licence's text for the licences that WordPress.org
// names as fit for the directory (the GNU licences, MIT, BSD, Apache 2.0,
// MPL 2.0, ISC), however the user wrote the name ("GPLv2 or later",
// "GPL-2.0+", "gpl 3"); empty for any other licence.
QString LicenseAddress(const QString& license);

} // namespace corvane
