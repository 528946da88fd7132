#pragma once

#include <QString>

namespace corvane {

// The comment block that WordPress reads to list a plugin: nine lines, each
// ended by CR LF. Line breaks inside a value arrive as CR LF, and a "*/" inside
// a value is written as "* /" so that no value can end the comment early.
QString BuildPluginHeader(const QString& name, const QString& uri, const QString& description,
                          const QString& version, const QString& author, const QString& authorUrl,
                          const QString& license);

} // namespace corvane
