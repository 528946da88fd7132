#pragma once

#include <QString>

namespace corvane {

// Many PHP installations refuse uploads above this size: upload_max_filesize
// is 2 MB by default.
inline constexpr qint64 kCommonUploadLimit = 2 * 1024 * 1024;

// What a user whose archive is larger than kCommonUploadLimit can do; the
// path is shown as it is given.
QString LargeArchiveAdvice(const QString& archive);

} // namespace corvane
