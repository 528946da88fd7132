#include "textutil/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>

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
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return IoResult::failure(QStringLiteral("Cannot read %1: it is not a text file in UTF-8")
                                     .arg(DisplayPath(path)));
    }
    text = std::move(decoded);
    return IoResult::success();
}

IoResult SaveTextFile(const TextBuffer& buffer, const QString& path)
{
    TextFileWriter writer(path);
    writer.write(buffer.text());
    return writer.commit();
}

IoResult SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter writer(path);
    writer.write(bytes);
    return writer.commit();
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path), m_file(path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        m_result =
            IoResult::failure(QStringLiteral("Cannot write %1: the folder %2 does not exist")
                                  .arg(DisplayPath(path), DisplayPath(target.absolutePath())));
        return;
    }
    // A link in the target's place is replaced, never written through.
    if (target.isSymLink() && !QFile::remove(path)) {
        m_result =
            IoResult::failure(QStringLiteral("Cannot replace the link %1").arg(DisplayPath(path)));
        return;
    }
    // The bytes go to a temporary file beside the target, which replaces the
    // target only when every byte was written and flushed; a full disk leaves
    // the older file as it was.
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_result = IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), m_file.errorString()));
    }
}

void AtomicFileWriter::fail(const QString& cause)
{
    m_file.cancelWriting();
    m_result =
        IoResult::failure(QStringLiteral("Cannot write %1: %2").arg(DisplayPath(m_path), cause));
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_result.ok() && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail(m_file.errorString());
}

IoResult AtomicFileWriter::commit()
{
    if (!m_result.ok())
        return m_result;
    if (!m_file.flush()) {
        fail(m_file.errorString());
        return m_result;
    }
    if (!m_file.commit()) {
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(m_path), m_file.errorString()));
    }
    return IoResult::success();
}

TextFileWriter::TextFileWriter(const QString& path)
    : m_file(path), m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
}

void TextFileWriter::encode(QStringView text)
{
    m_bytes.resize(m_encoder.requiredSpace(text.size()));
    const char* end = m_encoder.appendToBuffer(m_bytes.data(), text);
    m_file.write(QByteArrayView(m_bytes.constData(), end - m_bytes.constData()));
}

void TextFileWriter::write(QStringView text)
{
    if (text.isEmpty())
        return;
    if (m_heldBack != 0) {
        const char16_t high = std::exchange(m_heldBack, 0);
        if (QChar::isLowSurrogate(text.front().unicode())) {
            const char16_t pair[] = {high, text.front().unicode()};
            encode(QStringView(pair, 2));
            text = text.sliced(1);
        } else {
            encode(QStringView(&high, 1));
        }
    }
    if (!text.isEmpty() && QChar::isHighSurrogate(text.back().unicode())) {
        m_heldBack = text.back().unicode();
        text.chop(1);
    }
    if (!text.isEmpty())
        encode(text);
}

IoResult TextFileWriter::commit()
{
    if (m_heldBack != 0) {
        const char16_t high = std::exchange(m_heldBack, 0);
        encode(QStringView(&high, 1));
    }
    m_file.write("\r\n");
    return m_file.commit();
}

bool PathExists(const QString& path, bool folderFlag)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return info.isDir() ? folderFlag : true;
}

} // namespace corvane
