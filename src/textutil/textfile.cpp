#include "textutil/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace corvane {

IoResult ReadTextFile(const QString& path, QString& text)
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
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return IoResult::failure(
            QStringLiteral("Cannot read %1: it is not a text file in the system's encoding")
                .arg(DisplayPath(path)));
    }
    text = std::move(decoded);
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
