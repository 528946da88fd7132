#include "previews/pngencoder.h"

#include <QtEndian>
#include <array>

namespace corvane {

namespace {

constexpr std::array<quint32, 256> kCrcTable = [] {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    char word[4];
    qToBigEndian(value, word);
    bytes.append(word, 4);
}

// A chunk: its length, its type, its data and the CRC-32 of type and data.
void appendChunk(QByteArray& png, const char (&type)[5], const QByteArray& data)
{
    appendBigEndian(png, quint32(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    quint32 crc = 0xffffffffu;
    for (qsizetype i = start; i < png.size(); ++i)
        crc = kCrcTable[(crc ^ uchar(png.at(i))) & 0xff] ^ (crc >> 8);
    appendBigEndian(png, crc ^ 0xffffffffu);
}

} // namespace

QByteArray EncodePng(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray header;
    appendBigEndian(header, quint32(rgba.width()));
    appendBigEndian(header, quint32(rgba.height()));
    header.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace

    // Every row with filter type 0 (none): the images drawn here are small,
    // and the deflate stream does the rest.
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    QByteArray rows;
    rows.reserve((rowBytes + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        rows.append('\0');
        rows.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rowBytes);
    }
    // qCompress puts the uncompressed length before the zlib stream.
    const QByteArray compressed = qCompress(rows, 9).sliced(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    if (rgba.dotsPerMeterX() > 0 && rgba.dotsPerMeterY() > 0) {
        QByteArray resolution;
        appendBigEndian(resolution, quint32(rgba.dotsPerMeterX()));
        appendBigEndian(resolution, quint32(rgba.dotsPerMeterY()));
        resolution.append('\x01'); // per metre
        appendChunk(png, "pHYs", resolution);
    }
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace corvane
