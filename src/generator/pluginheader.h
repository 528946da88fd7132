#pragma once

#include <QString>

namespace corvane {

// WordPress reads a plugin's header from this many first bytes of its main file.
inline constexpr qsizetype kHeaderReadLimit = 8192;

// The comment block that WordPress reads to list a plugin: nine lines, each
// ended by CR LF. Every line break inside a value becomes one space (one line
// per field), and "*/" and "?>" inside a value are written "* /" and "? >", at
// which WordPress would cut the value.
QString BuildPluginHeader(const QString& name, const QString& uri, const QString& description,
                          const QString& version, const QString& author, const QString& authorUrl,
                          const QString& license);

// The field that takes the most room in the header, as a message names it.
QString LongestHeaderField(const QString& name, const QString& uri, const QString& description,
                           const QString& version, const QString& author, const QString& authorUrl,
                           const QString& license);

} // namespace corvane
