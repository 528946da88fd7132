#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <link.h>

namespace corvane::test {

// The Qt image plugins loaded into this process so far, read from the list
// of loaded libraries that glibc keeps. Once loaded, a plugin stays.
inline QStringList loadedImagePlugins()
{
    QStringList found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
            if (QByteArrayView(info->dlpi_name).contains("/imageformats/"))
                static_cast<QStringList*>(list)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &found);
    return found;
}

} // namespace corvane::test
