#include "generator/publishingnote.h"

namespace corvane {

namespace {

constexpr qsizetype kNamesShown = 5;

// A name with a line break or another control character still fits on one line.
QString shownName(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = u'?';
    }
    return u'"' + shown + u'"';
}

} // namespace

QString LeftOutNote(const QStringList& leftOut)
{
    if (leftOut.isEmpty())
        return {};
    QStringList names;
    for (qsizetype i = 0; i < leftOut.size() && i < kNamesShown; ++i)
        names.append(shownName(leftOut.at(i)));
    QString note = leftOut.size() == 1
                       ? QStringLiteral("Left out 1 entry of the images folder that is not an "
                                        "image of a group: ")
                       : QStringLiteral("Left out %1 entries of the images folder that are not "
                                        "images of a group: ")
                             .arg(leftOut.size());
    note += names.join(QStringLiteral(", "));
    if (leftOut.size() > kNamesShown)
        note += QStringLiteral(" and %1 more").arg(leftOut.size() - kNamesShown);
    return note + u'.';
}

QString NoGroupsNote(qsizetype groupCount)
{
    if (groupCount > 0)
        return {};
    return QStringLiteral("The plugin has no image groups: the images folder holds no folder of "
                          "images, so the editor button offers none.");
}

} // namespace corvane
