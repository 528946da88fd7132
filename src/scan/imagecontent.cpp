/*
 * Tells an image's format twice, from its first bytes and from its extension, and turns a
 * disagreement into a reason for refusal. Both lookups share one set of format names, so a plain
 * string comparison decides; a format spelled differently in one of them would refuse every such
 * image. Nothing is decoded: only signatures and a few header fields are read, each after a check
 * that head is long enough.
 */
#include "scan/imagecontent.h"

#include <QtEndian>

namespace corvane {

namespace {

bool startsWith(QByteArrayView head, QByteArrayView signature, qsizetype at = 0)
{
    return head.size() >= at + signature.size() && head.sliced(at, signature.size()) == signature;
}

// An ISO media file (AVIF, HEIF, MP4) names its brands in its first box.
bool isAvif(QByteArrayView head)
{
    if (!startsWith(head, "ftyp", 4))
        return false;
    // The match at offset 4 proves that the four size bytes are there. Capping by head.size()
    // keeps a large stated size from reading past the end. A box of 24 bytes has brands at 8, 16
    // and 20.
    const qsizetype boxSize =
        qMin<qsizetype>(head.size(), qFromBigEndian<quint32>(head.constData()));
    for (qsizetype at = 8; at + 4 <= boxSize; at += 4) {
        if (at == 12)
            continue; // the minor version, not a brand
        const QByteArrayView brand = head.sliced(at, 4);
        if (brand == "avif" || brand == "avis")
            return true;
    }
    return false;
}

} // namespace

QString ImageContentFormat(QByteArrayView head)
{
    if (startsWith(head, "\x89PNG\r\n\x1a\n"))
        return QStringLiteral("PNG");
    if (startsWith(head, "\xff\xd8\xff"))
        return QStringLiteral("JPEG");
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return QStringLiteral("GIF");
    // Bytes 4 to 7 hold the file's size, which varies, so they are not compared.
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8))
        return QStringLiteral("WebP");
    if (isAvif(head))
        return QStringLiteral("AVIF");
    // Two letters alone are too common a start: the size of the header that
    // follows says that it is a bitmap.
    if (startsWith(head, "BM") && head.size() >= 18) {
        // The bitmap's file header takes 14 bytes, and the next four give the size of the header
        // after it, hence the 18 bytes asked for above.
        const quint32 info = qFromLittleEndian<quint32>(head.constData() + 14);
        if (info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 ||
            info == 124)
            return QStringLiteral("BMP");
    }
    // The length is given because a view made from the literal alone would end at its first zero
    // byte. An icon count of zero is no ICO.
    if (startsWith(head, QByteArrayView("\0\0\1\0", 4)) && head.size() >= 6 &&
        qFromLittleEndian<quint16>(head.constData() + 4) > 0)
        return QStringLiteral("ICO");
    if (startsWith(head, "II*") || startsWith(head, "MM\0*"))
        return QStringLiteral("TIFF");
    if (startsWith(head, "%PDF"))
        return QStringLiteral("PDF");
    if (QByteArrayView(head).trimmed().startsWith("<"))
        return head.indexOf("<svg") >= 0 ? QStringLiteral("SVG") : QString();
    return {};
}

QString ImageNameFormat(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString extension = fileName.sliced(dot + 1).toLower();
    if (extension == u"png")
        return QStringLiteral("PNG");
    if (extension == u"jpg" || extension == u"jpeg" || extension == u"jpe")
        return QStringLiteral("JPEG");
    if (extension == u"gif")
        return QStringLiteral("GIF");
    if (extension == u"webp")
        return QStringLiteral("WebP");
    if (extension == u"avif")
        return QStringLiteral("AVIF");
    if (extension == u"bmp")
        return QStringLiteral("BMP");
    if (extension == u"ico")
        return QStringLiteral("ICO");
    return {};
}

QString ImageContentRefusal(const QString& fileName, QByteArrayView head)
{
    const QString named = ImageNameFormat(fileName);
    const QString content = ImageContentFormat(head);
    // A JPEG saved as "photo.png" gives "JPEG" against "PNG" and is refused below. Two empty
    // results are equal too and give no refusal.
    if (content == named)
        return {};
    if (content.isEmpty()) {
        return QStringLiteral("its content is no %1 image, though its name says so: a browser "
                              "would show nothing")
            .arg(named);
    }
    return QStringLiteral("its content is %1, not %2 as its name says: a browser would not show "
                          "it")
        .arg(content, named);
}

} // namespace corvane
