#include "PhotoDecode.h"

#include "ExifOrientation.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageIOHandler>
#include <QImageReader>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CardPicture", text);
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool damaged = false;
};

void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// libjpeg goes on past damaged data with a warning and fills the rest with grey. A card must
// not carry half a photo, so data that ends early or breaks off is damaged; harmless quirks
// (stray bytes between segments, which some cameras write) are not.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        reinterpret_cast<ErrorManager *>(cinfo->err)->damaged = true;
        break;
    default:
        break;
    }
}

void silent(j_common_ptr, int) {}

// Qt's transformation flags as the EXIF orientation they stand for.
int orientationOf(QImageIOHandler::Transformations t)
{
    using T = QImageIOHandler::Transformation;
    switch (int(t)) {
    case T::TransformationMirror: return 2;
    case T::TransformationRotate180: return 3;
    case T::TransformationFlip: return 4;
    case T::TransformationFlipAndRotate90: return 5;
    case T::TransformationRotate90: return 6;
    case T::TransformationMirrorAndRotate90: return 7;
    case T::TransformationRotate270: return 8;
    default: return 1;
    }
}

QSize stored(QSize upright, int orientation)
{
    return OrientationSwapsAxes(orientation) ? upright.transposed() : upright;
}

// Qt's reader over picture bytes in memory, the stored pixels as they are (the orientation is
// applied by the caller).
class BytesReader
{
public:
    explicit BytesReader(const QByteArray &bytes)
    {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setAutoTransform(false);
    }
    QImageReader &reader() { return m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

// libjpeg's decompressor over bytes in memory. An error jumps back to the caller's
// setjmp(jerr.jump); messages go to the handler given.
struct JpegSource
{
    jpeg_decompress_struct cinfo;
    ErrorManager jerr;

    explicit JpegSource(void (*messages)(j_common_ptr, int))
    {
        cinfo.err = jpeg_std_error(&jerr.pub);
        jerr.pub.error_exit = onError;
        jerr.pub.emit_message = messages;
    }
    ~JpegSource()
    {
        if (m_started)
            jpeg_destroy_decompress(&cinfo);
    }
    JpegSource(const JpegSource &) = delete;
    JpegSource &operator=(const JpegSource &) = delete;

    // Reads up to the header; false when there is none to read.
    bool start(const QByteArray &bytes)
    {
        m_started = true;
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
        return jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    }

private:
    bool m_started = false;
};

} // namespace

JpegInfo ReadJpegInfo(const QByteArray &bytes)
{
    JpegInfo info;
    if (bytes.size() < 4)
        return info;
    JpegSource jpeg(silent);
    const jpeg_decompress_struct &cinfo = jpeg.cinfo;
    if (setjmp(jpeg.jerr.jump))
        return JpegInfo();
    if (jpeg.start(bytes)) {
        info.ok = true;
        info.width = int(cinfo.image_width);
        info.height = int(cinfo.image_height);
        info.components = cinfo.num_components;
        info.progressive = cinfo.progressive_mode != 0;
        info.densityUnit = cinfo.density_unit;
        info.xDensity = cinfo.X_density;
        info.yDensity = cinfo.Y_density;
    }
    return info;
}

PhotoHeader ReadPhotoHeader(const QByteArray &bytes)
{
    PhotoHeader h;
    if (bytes.isEmpty()) {
        h.problem = tr("图片数据为空。");
        return h;
    }
    if (isJpeg(bytes)) {
        h.format = "jpeg";
        const JpegInfo info = ReadJpegInfo(bytes);
        h.storedSize = info.ok ? QSize(info.width, info.height) : QSize();
        h.orientation = ReadJpegExifOrientation(bytes);
        if (!h.storedSize.isValid() || h.storedSize.isEmpty()) {
            h.problem = tr("无法识别的图片格式：%1").arg(tr("JPEG 数据已损坏"));
            return h;
        }
    } else {
        BytesReader bytesReader(bytes);
        QImageReader &reader = bytesReader.reader();
        h.format = reader.format().toLower(); // probes the data
        h.storedSize = reader.size();
        h.orientation = orientationOf(reader.transformation());
        if (h.format.isEmpty() || !h.storedSize.isValid()) {
            h.problem = tr("无法识别的图片格式：%1").arg(reader.errorString());
            return h;
        }
    }
    if (qint64(h.storedSize.width()) * h.storedSize.height() * 4 > kMaxPictureBytes) {
        h.problem = tr("图片太大（%1 × %2 像素），无法读取。").arg(h.storedSize.width()).arg(h.storedSize.height());
        h.tooLarge = true;
        return h;
    }
    h.size = OrientationSwapsAxes(h.orientation) ? h.storedSize.transposed() : h.storedSize;
    return h;
}

int JpegScaleDenomFor(QSize storedSize, QSize need)
{
    if (!need.isValid() || need.isEmpty())
        return 1;
    for (int denom : {8, 4, 2}) {
        // libjpeg rounds a scaled dimension up.
        const int w = (storedSize.width() + denom - 1) / denom;
        const int h = (storedSize.height() + denom - 1) / denom;
        if (w >= need.width() && h >= need.height())
            return denom;
    }
    return 1;
}

namespace {

// Decodes into scratch's memory when given (the image is valid until scratch is used again),
// else into an image of its own.
QImage decodeJpeg(const QByteArray &bytes, int scaleDenom, std::vector<uchar> *scratch)
{
    if (bytes.size() < 4)
        return QImage();
    JpegSource jpeg(onMessage);
    jpeg_decompress_struct &cinfo = jpeg.cinfo;
    QImage image;
    std::vector<unsigned char> cmyk;
    if (setjmp(jpeg.jerr.jump))
        return QImage();
    if (!jpeg.start(bytes))
        return QImage();
    cinfo.scale_num = 1;
    cinfo.scale_denom = (scaleDenom == 2 || scaleDenom == 4 || scaleDenom == 8) ? unsigned(scaleDenom) : 1u;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_start_decompress(&cinfo);
    // Refuse absurd sizes before allocating.
    if (qint64(cinfo.output_width) * cinfo.output_height > 400LL * 1000 * 1000)
        return QImage();
    if (scratch) {
        const qsizetype bytesPerLine = qsizetype(cinfo.output_width) * 4;
        scratch->resize(size_t(bytesPerLine) * cinfo.output_height);
        image = QImage(scratch->data(), int(cinfo.output_width), int(cinfo.output_height), bytesPerLine,
                       QImage::Format_RGB32);
    } else {
        image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    }
    if (image.isNull())
        return QImage();
    if (cinfo.out_color_space == JCS_CMYK)
        cmyk.resize(size_t(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        if (cinfo.out_color_space == JCS_CMYK) {
            JSAMPROW row = cmyk.data();
            jpeg_read_scanlines(&cinfo, &row, 1);
            QRgb *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
            // Adobe writes inverted CMYK; that is what almost every CMYK JPEG is.
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
                const int c = cmyk[x * 4], m = cmyk[x * 4 + 1], ye = cmyk[x * 4 + 2], k = cmyk[x * 4 + 3];
                dst[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
            }
        } else {
            JSAMPROW row = image.scanLine(y);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    if (cinfo.density_unit == 1 && cinfo.X_density > 0) {
        image.setDotsPerMeterX(qRound(cinfo.X_density / 0.0254));
        image.setDotsPerMeterY(qRound(cinfo.Y_density / 0.0254));
    }
    jpeg_finish_decompress(&cinfo);
    return jpeg.jerr.damaged ? QImage() : image;
}

// A turned picture is decoded into memory the thread keeps, and only the upright image is
// new: a phone photo then costs one fresh image, not two (fresh memory is slow to touch).
// What is kept stays small: a larger picture gets memory of its own.
constexpr size_t kScratchKept = 16 * 1024 * 1024;

} // namespace

QImage DecodeJpegScaled(const QByteArray &bytes, int scaleDenom)
{
    return decodeJpeg(bytes, scaleDenom, nullptr);
}

DecodedPhoto DecodePhoto(const QByteArray &bytes, const PhotoHeader &header, QSize atLeast)
{
    DecodedPhoto d;
    if (!header.problem.isEmpty()) {
        d.problem = header.problem;
        return d;
    }
    const bool reduce = atLeast.isValid() && !atLeast.isEmpty()
        && (atLeast.width() < header.size.width() || atLeast.height() < header.size.height());
    // What the stored pixels must cover, in their own (unturned) directions.
    const QSize need = stored(reduce ? atLeast.boundedTo(header.size) : header.size, header.orientation);

    QImage image;
    thread_local std::vector<uchar> scratch;
    if (header.format == "jpeg") {
        const int denom = JpegScaleDenomFor(header.storedSize, need);
        const QSize out((header.storedSize.width() + denom - 1) / denom, (header.storedSize.height() + denom - 1) / denom);
        const bool turned = header.orientation >= 2 && header.orientation <= 8
            && size_t(out.width()) * size_t(out.height()) * 4 <= kScratchKept;
        image = decodeJpeg(bytes, denom, turned ? &scratch : nullptr);
        if (image.isNull()) {
            d.problem = tr("无法识别的图片格式：%1").arg(tr("JPEG 数据已损坏"));
            return d;
        }
    } else {
        BytesReader bytesReader(bytes);
        QImageReader &reader = bytesReader.reader();
        reader.setAllocationLimit(int(kMaxPictureMegabytes));
        if (reduce) {
            // One factor for both directions keeps the proportions; round up so that the
            // result covers what was asked for.
            const double s = std::max(double(need.width()) / header.storedSize.width(),
                                      double(need.height()) / header.storedSize.height());
            if (s < 1.0)
                reader.setScaledSize(QSize(std::max(1, int(std::ceil(header.storedSize.width() * s))),
                                           std::max(1, int(std::ceil(header.storedSize.height() * s)))));
        }
        image = reader.read();
        if (image.isNull()) {
            d.problem = tr("无法识别的图片格式：%1").arg(reader.errorString());
            return d;
        }
    }
    d.image = ApplyOrientation(image, header.orientation);
    // The upright image never shares the scratch memory.
    if (d.image.constBits() == scratch.data())
        d.image = d.image.copy();
    return d;
}
