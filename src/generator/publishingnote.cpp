/*
 * Words the one-line notes about a finished plugin. Each function returns an empty string when it
 * has nothing to report, so a caller can test the text itself. Most of them pass a singular and a
 * plural wording to countedNote, which adds the names through firstNames; the others build their
 * sentence directly because their entries come with reasons or need no count.
 */
#include "generator/publishingnote.h"

#include "textutil/characters.h"

#include <QFileInfo>

namespace corvane {

namespace {

// Shared by firstNames, which shows this many entries, and RefusedNote, which builds just enough
// entries for it.
constexpr qsizetype kNamesShown = 5;

// A name with a line break or another control character still fits on one line.
QString shownName(const QString& name)
{
    return u'"' + OnOneLine(name) + u'"';
}

// The first few names as show gives them, and how many more there are.
QString firstNames(const QStringList& names, QString (*show)(const QString&),
                   QStringView separator = u", ")
{
    QStringList shown;
    for (qsizetype i = 0; i < names.size() && i < kNamesShown; ++i)
        shown.append(show(names.at(i)));
    QString text = shown.join(separator);
    // The remainder comes from the full list: seven names show five and then " and 2 more", while
    // exactly five show no such ending.
    if (names.size() > kNamesShown)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamesShown);
    return text;
}

// The note for one name or for several (many holds "%1" for their count),
// followed by the first few; empty when there are none.
QString countedNote(const QStringList& names, const QString& one, const QString& many)
{
    if (names.isEmpty())
        return {};
    // The count is filled in before any name is appended, so a name that itself contains "%1"
    // stays as it is. The singular wording holds no "%1" and is used unchanged.
    const QString note = names.size() == 1 ? one : many.arg(names.size());
    return note + firstNames(names, shownName) + u'.';
}

} // namespace

QString LeftOutNote(const QStringList& leftOut)
{
    return countedNote(leftOut,
                       QStringLiteral("Left out 1 entry of the images folder that is not an image "
                                      "of a group: "),
                       QStringLiteral("Left out %1 entries of the images folder that are not "
                                      "images of a group: "));
}

QString UndecodableNote(const QStringList& undecodable)
{
    return countedNote(undecodable,
                       QStringLiteral("Could not read 1 image as a picture for its small preview; "
                                      "its menu entry shows the image itself: "),
                       QStringLiteral("Could not read %1 images as pictures for their small "
                                      "previews; their menu entries show the images themselves: "));
}

QString TooLargeNote(const QStringList& tooLarge)
{
    return countedNote(tooLarge,
                       QStringLiteral("1 image is too large for a small preview, as decoding it "
                                      "would take too much memory; its menu entry shows the image "
                                      "itself: "),
                       QStringLiteral("%1 images are too large for small previews, as decoding "
                                      "them would take too much memory; their menu entries show "
                                      "the images themselves: "));
}

QString NotCopiedNote(const QStringList& skipped)
{
    if (skipped.isEmpty())
        return {};
    // The entries pass through as they are, since shownName would put a second pair of quotes
    // around them.
    return QStringLiteral("Not copied from the images folder (%1): ").arg(skipped.size()) +
           firstNames(skipped, [](const QString& entry) { return entry; });
}

QString RemovedGroupsNote(const QStringList& removed)
{
    return countedNote(removed,
                       QStringLiteral("Removed 1 group from the work folder that the images "
                                      "folder no longer holds: "),
                       QStringLiteral("Removed %1 groups from the work folder that the images "
                                      "folder no longer holds: "));
}

QString EmptiedAddressNote(const QStringList& fields)
{
    if (fields.isEmpty())
        return {};
    if (fields.size() == 1) {
        // Each field has to be a phrase that reads well after "The", as it is placed in the
        // sentence without quotes.
        return u"The " + fields.first() +
               u" was only \"http://www.\": published empty, so WordPress shows no link for it.";
    }
    // The separator repeats the article, so two fields a and b read "The a and the b were only".
    return u"The " + fields.join(QStringLiteral(" and the ")) +
           u" were only \"http://www.\": published empty, so WordPress shows no link for them.";
}

// kept and archive may be full paths, as only their last part is shown. An empty kept is what
// means that nothing was kept; an empty keptHolds just makes the wording vaguer.
QString KeptArchiveNote(const QString& kept, const QString& keptHolds, const QString& archive)
{
    if (kept.isEmpty())
        return {};
    const QString what = keptHolds.isEmpty() ? QStringLiteral("something other than this plugin")
                                             : u"another plugin (" + keptHolds + u')';
    return u'"' + QFileInfo(kept).fileName() + u"\" holds " + what +
           u" and stays as it is; this plugin's ZIP is \"" + QFileInfo(archive).fileName() + u"\".";
}

QString RefusedNote(const QList<Refusal>& refused)
{
    if (refused.isEmpty())
        return {};
    // Only the first few are shown, but the count covers them all.
    QStringList names;
    // Entries beyond the first few would never be shown, so their text is not built however long
    // the list is.
    for (qsizetype i = 0; i < refused.size() && i <= kNamesShown; ++i)
        names.append(shownName(refused.at(i).path) + u": " + refused.at(i).reason);
    // Pads the list with empty strings to its full length, because firstNames works out "and N
    // more" from the size. With 12 refused entries six are built, five are shown and the text ends
    // with "and 7 more"; without the padding it would say "and 1 more".
    names.resize(refused.size());
    return QStringLiteral("Not published (%1), rename or replace them to publish them: ")
               .arg(refused.size()) +
           firstNames(
               names, [](const QString& entry) { return entry; }, u"; ") +
           u'.';
}

QString NoGroupsNote(qsizetype groupCount)
{
    // Any positive count means there is something to offer, so the note appears only for a plugin
    // without groups.
    if (groupCount > 0)
        return {};
    return QStringLiteral("The plugin has no image groups: the images folder holds no folder of "
                          "images, so the editor button offers none.");
}

} // namespace corvane
