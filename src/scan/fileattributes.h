#pragma once

#include <QFileInfo>
#include <QString>

namespace corvane {

// Whether an entry is hidden or a system file: the file attributes on Windows;
// elsewhere a name that starts with "." is hidden and nothing is a system file.
bool IsHiddenOrSystem(const QFileInfo& entry);

// Which file or folder an entry is, whatever path leads to it: its device (the
// volume on Windows) and its number there. Two paths that give equal
// identities lead to the same entry, through links, bind mounts or letter case.
struct FileIdentity
{
    bool exists = false;
    quint64 device = 0;
    quint64 file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class Links { Follow, DoNotFollow };

// The identity of what path names; with Links::DoNotFollow a link gives its
// own identity, and isFolder tells whether the entry itself is a folder.
FileIdentity ReadFileIdentity(const QString& path, Links links, bool* isFolder = nullptr);

} // namespace corvane
