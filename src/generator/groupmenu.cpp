#include "generator/groupmenu.h"

#include "generator/imageentry.h"
#include "textutil/stringtransforms.h"

namespace corvane {

QString GroupIdentifier(const QString& groupName)
{
    QString id = groupName;
    id.remove(u' ');
    id.remove(u'-');
    id.remove(u'_');
    return u'x' + id;
}

QString BuildGroupMenu(const QString& menuTemplate, const QString& groupName,
                       const QStringList& fileNames, const QStringList& previews)
{
    QString menu = ReplaceAll(menuTemplate, QStringLiteral("#DIRNAME#"), EscapeJsString(groupName));
    menu = ReplaceAll(menu, QStringLiteral("#DIRNAME_NO_SPACES#"),
                      EscapeJsString(GroupIdentifier(groupName)));
    menu = ReplaceAll(menu, QStringLiteral("#DIRNAME_FIRST_UCASE#"),
                      EscapeJsString(CapitalizeWords(groupName)));

    // All rows are joined first and go in with one pass, so the time stays
    // linear in the number of images and no file name is searched again.
    qsizetype expected = 0;
    for (const QString& name : fileNames)
        expected += 2 * name.size() + 40;
    for (const QString& preview : previews)
        expected += preview.size() + 14;
    QString rows;
    rows.reserve(expected);
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        if (i > 0)
            rows += u",\r\n";
        AppendImageEntry(rows, fileNames.at(i),
                         i < previews.size() ? QStringView(previews.at(i)) : QStringView());
    }
    return ReplaceAll(menu, QStringLiteral("#REPEATER_IMAGE_ROW#"), rows);
}

} // namespace corvane
