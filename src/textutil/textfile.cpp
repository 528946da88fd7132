#include "textutil/textfile.h"

#include "textutil/stringtransforms.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

IoResult LoadTextFile(TextBuffer& buffer, const QString& path)
{
    if (QFileInfo(path).isDir()) {
        return IoResult::failure(QStringLiteral("Cannot read %1: it is a folder, not a text file")
                                     .arg(DisplayPath(path)));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return IoResult::failure(
            QStringLiteral("Cannot read %1: %2").arg(DisplayPath(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return IoResult::failure(
            QStringLiteral("Cannot read %1: %2").arg(DisplayPath(path), file.errorString()));
    }
    // A byte-order mark is ordinary text here, as in every other byte.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom |
                                                         QStringConverter::Flag::Stateless);
    const QString raw = decoder.decode(bytes);
    if (decoder.hasError()) {
        return IoResult::failure(
            QStringLiteral("Cannot read %1: it is not a text file in the system's encoding")
                .arg(DisplayPath(path)));
    }
    buffer.setText(JoinTemplateLines(raw));
    return IoResult::success();
}

IoResult SaveTextFile(const TextBuffer& buffer, const QString& path)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(buffer.text());
    bytes += "\r\n";
    return SaveFileAtomically(path, bytes);
}

IoResult SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        return IoResult::failure(QStringLiteral("Cannot write %1: the folder %2 does not exist")
                                     .arg(DisplayPath(path), DisplayPath(target.absolutePath())));
    }
    // A link in the target's place is replaced, never written through.
    if (target.isSymLink() && !QFile::remove(path)) {
        return IoResult::failure(
            QStringLiteral("Cannot replace the link %1").arg(DisplayPath(path)));
    }
    // The bytes go to a temporary file beside the target, which replaces the
    // target only when every byte was written and flushed; a full disk leaves
    // the older file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), file.errorString()));
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), cause));
    }
    if (!file.commit()) {
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), file.errorString()));
    }
    return IoResult::success();
}

bool PathExists(const QString& path, bool folderFlag)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return info.isDir() ? folderFlag : true;
}

} // namespace corvane
