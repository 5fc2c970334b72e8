/*
 * Encodes card images for disk, JPEG through libjpeg-turbo and BMP by a writer built here.
 * EncodeJpeg brings the image to a row layout libjpeg reads directly and flattens any alpha onto
 * white. It then hands the image to compress, which encodes into a memory buffer and turns
 * libjpeg's fatal errors into a longjmp back to an empty result. EncodeBmp fills the 54 header
 * bytes and the bottom-up pixel rows itself.
 */
#include "JpegIO.h"

#include <QtEndian>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <jpeglib.h>

namespace {

// pub must stay the first member: libjpeg holds only a pointer to it, and onError casts that
// pointer back to the whole struct to reach jump.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void onError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    // Replaces libjpeg's default fatal handler, which would end the process, with a jump back into
    // compress, which then cleans up.
    std::longjmp(err->jump, 1);
}

// Warning and trace messages are dropped instead of printed.
void silent(j_common_ptr, int) {}

} // namespace

namespace {

QByteArray compress(const QImage &image, J_COLOR_SPACE space, int components, int quality, int dpi)
{
    jpeg_compress_struct cinfo;
    ErrorManager jerr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = onError;
    jerr.pub.emit_message = silent;
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // Reached again after a longjmp from onError. The half-built encoder is destroyed and any
    // buffer that jpeg_mem_dest allocated is freed, giving an empty array that callers treat as
    // failure.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return QByteArray();
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // density_unit 1 marks the densities as dots per inch. They are 16-bit fields, hence the clamp
    // at 65535.
    if (dpi > 0) {
        cinfo.write_JFIF_header = TRUE;
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(qMin(dpi, 65535));
        cinfo.Y_density = UINT16(qMin(dpi, 65535));
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them; one scanline goes in per call.
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray result(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return result;
}

} // namespace

QByteArray EncodeJpeg(const QImage &source, int quality, int dpi)
{
    if (source.isNull())
        return QByteArray();
    QImage image = source;
    J_COLOR_SPACE space;
    int components;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Little-endian 0xAARRGGBB words are B, G, R, X in memory.
        space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        components = 4;
        break;
    case QImage::Format_RGB888:
        space = JCS_RGB;
        components = 3;
        break;
    default:
        // Other formats, such as indexed or 16-bit, are converted once to RGB32 and then read as
        // 4-component rows.
        image = image.convertToFormat(QImage::Format_RGB32);
        space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        components = 4;
        break;
    }
    if (image.hasAlphaChannel()) {
        // Transparent areas become white, as on paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            QRgb *dst = reinterpret_cast<QRgb *>(flat.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Straight-alpha ARGB32 is premultiplied first, so every format blends with white
                // the same way.
                const QRgb p = image.format() == QImage::Format_ARGB32 ? qPremultiply(src[x]) : src[x];
                const int a = qAlpha(p);
                // Blends onto white: for a premultiplied colour c with alpha a, the result is c +
                // (255 - a). Example: red 64 at alpha 128 becomes 64 + 127 = 191, and fully opaque
                // pixels are unchanged.
                dst[x] = qRgb(qRed(p) + (255 - a), qGreen(p) + (255 - a), qBlue(p) + (255 - a));
            }
        }
        image = flat;
    }
    return compress(image, space, components, quality, dpi);
}

QByteArray EncodeBmp(const QImage &source, int dpi)
{
    const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes and is stored as 16.
    const int stride = ((w * 3 + 3) / 4) * 4;
    const quint32 dataSize = quint32(stride) * quint32(h);
    const quint32 fileSize = 14 + 40 + dataSize;
    // Converts dots per inch to pixels per metre: 300 dpi gives 11811. Without a dpi, a fixed 2835
    // is written.
    const qint32 ppm = dpi > 0 ? qint32(qRound(dpi / 0.0254)) : 2835;
    // Zero-filled, so row padding and the header fields not set below stay 0.
    QByteArray out(int(fileSize), '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(fileSize, p + 2);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header. The
    // compression field of 0 below means uncompressed.
    qToLittleEndian<quint32>(14 + 40, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    qToLittleEndian<quint32>(0, p + 30);
    qToLittleEndian<quint32>(dataSize, p + 34);
    qToLittleEndian<qint32>(ppm, p + 38);
    qToLittleEndian<qint32>(ppm, p + 42);
    uchar *data = p + 54;
    for (int y = 0; y < h; ++y) {
        // A positive height means rows are stored bottom-up, so file row y takes image row h - 1 -
        // y. Each pixel is written as blue, green, red.
        const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(h - 1 - y));
        uchar *dst = data + size_t(y) * size_t(stride);
        for (int x = 0; x < w; ++x) {
            dst[x * 3] = uchar(qBlue(src[x]));
            dst[x * 3 + 1] = uchar(qGreen(src[x]));
            dst[x * 3 + 2] = uchar(qRed(src[x]));
        }
    }
    return out;
}
