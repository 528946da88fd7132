/*
 * Builds the menu text of one image group. BuildGroupMenu has AppendImageEntry add a row per file
 * to one string, then puts that string and the group's names into the menu template. The other
 * lists are matched to fileNames by index, and an index past a list's end counts as a value not
 * given.
 */
#include "generator/groupmenu.h"

#include "generator/imageentry.h"
#include "textutil/placeholders.h"
#include "textutil/stringtransforms.h"

namespace corvane {

QString GroupIdentifier(const QString& groupName)
{
    // "a b-c_d" becomes "xabcd". Names that differ only in these characters share an identifier:
    // "a b" and "a-b" both give "xab".
    QString id = groupName;
    id.remove(u' ');
    id.remove(u'-');
    id.remove(u'_');
    return u'x' + id;
}

QString BuildGroupMenu(const QString& menuTemplate, const QString& groupName,
                       const QStringList& fileNames, const QStringList& previews,
                       const QList<QSize>& sizes, const QStringList& mediaPreviews,
                       const QString& publishedFolder, const QStringList& publishedFiles)
{
    // All rows are joined first and go in with the group's names in one fill,
    // so the time stays linear in the number of images and no inserted name
    // is ever taken for a placeholder.
    qsizetype expected = 0;
    // Only an estimate for reserve: a name goes in as both text and value, and if escaping
    // lengthens a row the string simply grows.
    for (const QString& name : fileNames)
        expected += 2 * name.size() + 64;
    for (const QString& name : publishedFiles)
        expected += name.size() + 10;
    for (const QString& preview : previews)
        expected += preview.size() + 14;
    for (const QString& preview : mediaPreviews)
        expected += preview.size() + 19;
    QString rows;
    rows.reserve(expected);
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        if (i > 0)
            rows += u",\r\n";
        AppendImageEntry(
            rows, fileNames.at(i),
            i < previews.size() ? QStringView(previews.at(i)) : QStringView(),
            i < sizes.size() ? sizes.at(i) : QSize(),
            i < mediaPreviews.size() ? QStringView(mediaPreviews.at(i)) : QStringView(),
            i < publishedFiles.size() ? QStringView(publishedFiles.at(i)) : QStringView());
    }
    // The rows go in unescaped because AppendImageEntry has already escaped their strings;
    // escaping them again would break their quotes.
    return FillPlaceholders(
        menuTemplate,
        {{u"#DIRNAME#", EscapeJsString(publishedFolder.isEmpty() ? groupName : publishedFolder)},
         {u"#DIRNAME_AS_WRITTEN#", EscapeJsString(groupName)},
         {u"#DIRNAME_NO_SPACES#", EscapeJsString(GroupIdentifier(groupName))},
         {u"#DIRNAME_FIRST_UCASE#", EscapeJsString(WithoutMarkup(CapitalizeWords(groupName)))},
         {u"#REPEATER_IMAGE_ROW#", rows}});
}

} // namespace corvane
