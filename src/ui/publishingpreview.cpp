/*
 * Builds the summary and its tool tip side by side, so both tell of the groups, the left-out
 * entries and the refused entries in the same order. Without a work folder, or with a failed
 * result, it returns one message and an empty tool tip. The summary names a few entries and counts
 * the rest, while the tool tip has a line for each group and caps the other two lists.
 */
#include "ui/publishingpreview.h"

#include "textutil/characters.h"

#include <QStringList>

namespace corvane {

namespace {

constexpr qsizetype kGroupsNamed = 3;
constexpr qsizetype kLeftOutNamed = 2;
// Caps the left-out and the refused entries separately; the group lines have no cap.
constexpr qsizetype kToolTipLines = 40;

QString counted(qsizetype count, const QString& one, const QString& many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

// Five names with shown at 3 give "a, b, c and 2 more"; three or fewer are joined with nothing
// added, and an empty list gives an empty text.
QString firstFew(const QStringList& names, qsizetype shown)
{
    QStringList parts;
    for (qsizetype i = 0; i < names.size() && i < shown; ++i)
        parts.append(names.at(i));
    QString text = parts.join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}

} // namespace

PublishingPreview DescribePublishing(bool workFolderExists, const PublishedImages& images)
{
    if (!workFolderExists) {
        return {QStringLiteral("No images yet: press \"Add Images\" or \"Add Image Folders…\", or "
                               "drop folders of images onto this window, one folder per group."),
                {}};
    }
    if (!images.result.ok())
        return {images.result.message(), {}};

    QStringList groups;
    QStringList toolTip;
    for (const PublishedGroup& group : images.groups) {
        groups.append(u'"' + OnOneLine(group.name) + u"\" (" + QString::number(group.files.size()) +
                      u')');
        // toolTip is joined with line breaks at the end, so a break inside a name would look like
        // one more entry.
        toolTip.append(
            OnOneLine(group.name) + u": " +
            counted(group.files.size(), QStringLiteral("image"), QStringLiteral("images")));
    }
    QString text =
        images.groups.isEmpty()
            ? QStringLiteral("The images folder holds no group yet: put one folder of images per "
                             "group into it.")
            : u"To publish: " +
                  counted(images.groups.size(), QStringLiteral("group"), QStringLiteral("groups")) +
                  u", " +
                  counted(images.imageCount(), QStringLiteral("image"), QStringLiteral("images")) +
                  u": " + firstFew(groups, kGroupsNamed) + u'.';
    // Added even when there is no group, so that a folder holding nothing publishable still says
    // what was passed over.
    if (!images.leftOut.isEmpty()) {
        QStringList leftOut;
        for (const QString& entry : images.leftOut)
            leftOut.append(u'"' + OnOneLine(entry) + u'"');
        text += u" Left out: " + firstFew(leftOut, kLeftOutNamed) + u'.';
        toolTip.append(QStringLiteral("Left out, not an image of a group:"));
        // With 45 entries this writes 40 lines, and the line after them says "and 5 more".
        for (qsizetype i = 0; i < images.leftOut.size() && i < kToolTipLines; ++i)
            toolTip.append(u"    " + OnOneLine(images.leftOut.at(i)));
        if (images.leftOut.size() > kToolTipLines)
            toolTip.append(
                QStringLiteral("    and %1 more").arg(images.leftOut.size() - kToolTipLines));
    }
    if (!images.refused.isEmpty()) {
        QStringList refused;
        for (const Refusal& refusal : images.refused)
            refused.append(u'"' + OnOneLine(refusal.path) + u'"');
        text += u" Not published: " + firstFew(refused, kLeftOutNamed) + u'.';
        toolTip.append(QStringLiteral("Not published, for their names:"));
        for (qsizetype i = 0; i < images.refused.size() && i < kToolTipLines; ++i) {
            const Refusal& refusal = images.refused.at(i);
            toolTip.append(u"    " + OnOneLine(refusal.path) + u": " + refusal.reason);
        }
        if (images.refused.size() > kToolTipLines)
            toolTip.append(
                QStringLiteral("    and %1 more").arg(images.refused.size() - kToolTipLines));
    }
    return {text, toolTip.join(u'\n')};
}

} // namespace corvane
