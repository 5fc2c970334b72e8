#include "ExifOrientation.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Bounded reads of the TIFF structure inside the APP1 segment; every offset comes from the file.
class TiffReader
{
public:
    TiffReader(const uchar *data, qsizetype size) : m_data(data), m_size(size) {}

    bool init()
    {
        if (m_size < 8)
            return false;
        if (m_data[0] == 'I' && m_data[1] == 'I')
            m_little = true;
        else if (m_data[0] == 'M' && m_data[1] == 'M')
            m_little = false;
        else
            return false;
        return u16(2) == 42;
    }
    bool has(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= m_size; }
    quint16 u16(qint64 at) const
    {
        return m_little ? qFromLittleEndian<quint16>(m_data + at) : qFromBigEndian<quint16>(m_data + at);
    }
    quint32 u32(qint64 at) const
    {
        return m_little ? qFromLittleEndian<quint32>(m_data + at) : qFromBigEndian<quint32>(m_data + at);
    }

private:
    const uchar *m_data;
    qsizetype m_size;
    bool m_little = true;
};

int orientationFromTiff(const uchar *data, qsizetype size)
{
    TiffReader tiff(data, size);
    if (!tiff.init())
        return 1;
    const qint64 ifd = tiff.u32(4);
    if (!tiff.has(ifd, 2))
        return 1;
    const int count = tiff.u16(ifd);
    for (int i = 0; i < count; ++i) {
        const qint64 entry = ifd + 2 + qint64(i) * 12;
        if (!tiff.has(entry, 12))
            return 1;
        if (tiff.u16(entry) != 0x0112)   // Orientation
            continue;
        const int type = tiff.u16(entry + 2);
        int value = 0;
        if (type == 3)                   // SHORT, stored in the first two bytes of the value field
            value = tiff.u16(entry + 8);
        else if (type == 4 || type == 9) // LONG / SLONG, written by a few programs
            value = int(tiff.u32(entry + 8));
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

} // namespace

int ReadJpegExifOrientation(const QByteArray &jpeg)
{
    const auto *d = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return 1;
    qsizetype pos = 2;
    // Walk the marker segments up to the first scan; EXIF lives in an APP1 segment before it.
    while (pos + 4 <= n) {
        if (d[pos] != 0xFF)
            return 1;
        const uchar marker = d[pos + 1];
        if (marker == 0xFF) {            // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // start of scan / end of image
            return 1;
        const qsizetype length = qFromBigEndian<quint16>(d + pos + 2);
        if (length < 2 || pos + 2 + length > n)
            return 1;
        const uchar *segment = d + pos + 4;
        const qsizetype segmentSize = length - 2;
        if (marker == 0xE1 && segmentSize >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0)
            return orientationFromTiff(segment + 6, segmentSize - 6);
        pos += 2 + length;
    }
    return 1;
}

bool OrientationSwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QImage ApplyOrientation(const QImage &stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.isNull())
        return stored;
    const QImage src = stored.depth() == 32 ? stored : stored.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    const bool swap = OrientationSwapsAxes(orientation);
    QImage out(swap ? h : w, swap ? w : h, src.format());
    out.setDotsPerMeterX(swap ? src.dotsPerMeterY() : src.dotsPerMeterX());
    out.setDotsPerMeterY(swap ? src.dotsPerMeterX() : src.dotsPerMeterY());
    const int ow = out.width(), oh = out.height();
    // For every upright pixel (x, y), the stored pixel (sx, sy) it shows (EXIF 2.3, tag
    // 0x0112), written as sx = ax x + bx y + cx, sy = ay x + by y + cy.
    int ax = 1, bx = 0, cx = 0, ay = 0, by = 1, cy = 0;
    switch (orientation) {
    case 2: ax = -1; cx = w - 1; break;
    case 3: ax = -1; cx = w - 1; by = -1; cy = h - 1; break;
    case 4: by = -1; cy = h - 1; break;
    case 5: ax = 0; bx = 1; ay = 1; by = 0; break;
    case 6: ax = 0; bx = 1; ay = -1; by = 0; cy = h - 1; break;
    case 7: ax = 0; bx = -1; cx = w - 1; ay = -1; by = 0; cy = h - 1; break;
    case 8: ax = 0; bx = -1; cx = w - 1; ay = 1; by = 0; break;
    }
    const QRgb *base = reinterpret_cast<const QRgb *>(src.constBits());
    const qsizetype stride = src.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype step = ax + ay * stride; // source step for one upright pixel to the right
    // In tiles, so that a quarter turn reads and writes memory a cache line at a time.
    constexpr int kTile = 32;
    for (int ty = 0; ty < oh; ty += kTile)
        for (int tx = 0; tx < ow; tx += kTile) {
            const int yEnd = std::min(oh, ty + kTile), xEnd = std::min(ow, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
                const QRgb *from = base + qsizetype(ay * tx + by * y + cy) * stride + (ax * tx + bx * y + cx);
                for (int x = tx; x < xEnd; ++x, from += step)
                    line[x] = *from;
            }
        }
    return out;
}
