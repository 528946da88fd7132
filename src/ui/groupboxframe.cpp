#include "ui/groupboxframe.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <cstring>

namespace corvane {

namespace {

const QString kFrameFile =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// QPixmap::load looks a file up in the pixmap cache under "qt_pixmap", the
// absolute path, then the modification time in seconds, the size and the
// pixmap type (0, a pixmap), each as its bytes in memory order, every byte
// written as its low hex digit and then its high one.
template <typename Number> void appendHexBytes(QString& key, Number number)
{
    constexpr char16_t kDigits[] = u"0123456789abcdef";
    unsigned char bytes[sizeof(Number)];
    std::memcpy(bytes, &number, sizeof(Number));
    for (const unsigned char byte : bytes) {
        key += QChar(kDigits[byte & 0xf]);
        key += QChar(kDigits[byte >> 4]);
    }
}

QString loadCacheKey(const QFileInfo& file)
{
    QString key = u"qt_pixmap" + file.absoluteFilePath();
    appendHexBytes(key, static_cast<quint32>(file.lastModified().toSecsSinceEpoch()));
    appendHexBytes(key, static_cast<quint64>(file.size()));
    appendHexBytes(key, quint32{0});
    return key;
}

} // namespace

GroupBoxFrame::GroupBoxFrame()
{
    if (QApplication::style()->name() != u"fusion")
        return;
    m_frame.emplace([] {
        QImageReader reader(kFrameFile, "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    });
}

void GroupBoxFrame::cache()
{
    if (!m_frame)
        return;
    const QImage frame = m_frame->take();
    if (!frame.isNull())
        QPixmapCache::insert(loadCacheKey(QFileInfo(kFrameFile)), QPixmap::fromImage(frame));
}

} // namespace corvane
