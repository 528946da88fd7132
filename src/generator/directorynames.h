#pragma once

#include <QString>
#include <QStringView>

namespace corvane {

// The names a plugin made with "Name files for the WordPress.org directory"
// publishes its group folders and images under. WordPress.org's Plugin Check
// refuses white space, ! @ # $ % ^ & * ( ) + = [ ] { } ; : " ' < > , ? / \ | ` ~
// and hidden files, and counts two files as one when their names (or their
// paths) differ in case alone. Each name is an ASCII slug of the name as the
// user wrote it, lower case, followed by a short hash of that name (for an
// image, of "group/file"): it depends on nothing else, so the next version of
// the plugin publishes each image at the same address, and two names that
// slug alike still differ. No published name repeats anywhere in the plugin,
// and none can be one of the plugin's own files.
QString DirectoryFolderName(const QString& groupName);
QString DirectoryFileName(const QString& groupName, const QString& fileName);

} // namespace corvane
