#pragma once

#include "generator/publishedimages.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

// One line that says what a finished plugin leaves out of the work folder:
// the count and the first few names. Empty when nothing was left out.
QString LeftOutNote(const QStringList& leftOut);

// One line that names the images (group/file) that could not be decoded for a
// small preview, whose menus show the image itself; empty when there are none.
QString UndecodableNote(const QStringList& undecodable);

// One line that names the images (group/file) too large to decode for a small
// preview, whose menus show the image itself; empty when there are none.
QString TooLargeNote(const QStringList& tooLarge);

// One line that counts the entries an images folder copy skipped and names the
// first few; each entry comes already quoted, with its reason. Empty when
// nothing was skipped.
QString NotCopiedNote(const QStringList& skipped);

// One line that says which web-address fields held only the hint and so were
// published empty, without a link; empty when none did.
QString EmptiedAddressNote(const QStringList& fields);

// One line that says that an archive of the plugin's file name holds another
// plugin (whose top folder is keptHolds, when known) and was kept, and the
// name this plugin's archive took instead; empty when nothing was kept.
QString KeptArchiveNote(const QString& kept, const QString& keptHolds, const QString& archive);

// One line that counts the groups removed from the work folder because the
// images folder no longer holds them, and names the first few; empty when none were.
QString RemovedGroupsNote(const QStringList& removed);

// One line that counts the entries that were not published because of their
// names or contents, and names the first few with their reasons; empty when
// there are none.
QString RefusedNote(const QList<Refusal>& refused);

// One line that says the plugin has no image groups; empty when it has some.
QString NoGroupsNote(qsizetype groupCount);

} // namespace corvane
