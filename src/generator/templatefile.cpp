#include "generator/templatefile.h"

#include "textutil/stringtransforms.h"
#include "textutil/textfile.h"

namespace corvane {

namespace {

const QString kMarker = QStringLiteral("#LINEBREAK#");
const QString kDoubleMarker = QStringLiteral("#LINEBREAK##LINEBREAK#");

} // namespace

QString JoinTemplateLines(const QString& raw)
{
    // Every line, the last included, is followed by the marker; the marker
    // passes below then give the template format its line breaks. Markers
    // written into the template itself take part, in any letter case.
    QString marked;
    marked.reserve(raw.size() + raw.size() / 8 + kMarker.size());
    qsizetype lineStart = 0;
    const qsizetype size = raw.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (raw.at(i) != u'\r')
            continue;
        marked += QStringView(raw).sliced(lineStart, i - lineStart);
        marked += kMarker;
        if (i + 1 < size && raw.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < size) {
        marked += QStringView(raw).sliced(lineStart);
        marked += kMarker;
    }

    QString text = ReplaceAll(marked, kDoubleMarker, kMarker, CompareMode::IgnoreCase);
    text = ReplaceAll(text, kDoubleMarker, kLineBreak.toString(), CompareMode::IgnoreCase);
    return ReplaceAll(text, kMarker, kLineBreak.toString(), CompareMode::IgnoreCase);
}

IoResult LoadTemplate(TextBuffer& buffer, const QString& path)
{
    QString raw;
    if (IoResult read = ReadTextFile(path, raw); !read.ok())
        return read;
    buffer.setText(JoinTemplateLines(raw));
    return IoResult::success();
}

} // namespace corvane
