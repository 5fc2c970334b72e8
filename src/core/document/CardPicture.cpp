#include "CardPicture.h"

#include "common/BoundedRead.h"
#include "common/Error.h"
#include "photo/FaceFinder.h"
#include "photo/PhotoDecode.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CardPicture", text);
}

// A face found in a decoded image, in the whole picture's coordinates.
std::optional<QRectF> faceIn(const QImage &image, QSize size)
{
    std::optional<QRectF> face = FindLargestFace(image);
    if (!face || image.width() <= 0 || image.height() <= 0)
        return face;
    const double sx = double(size.width()) / image.width();
    const double sy = double(size.height()) / image.height();
    return QRectF(face->x() * sx, face->y() * sy, face->width() * sx, face->height() * sy);
}

bool covers(QSize have, QSize need)
{
    return !need.isValid() ? false : have.width() >= need.width() && have.height() >= need.height();
}

} // namespace

QString CardPicture::load(const QByteArray &bytes, const Request &request, bool *tooLarge, const QString &path)
{
    *tooLarge = false;
    const PhotoHeader header = ReadPhotoHeader(bytes);
    if (!header.problem.isEmpty()) {
        *tooLarge = header.tooLarge;
        return header.problem;
    }
    auto needed = [&](const std::optional<QRectF> &face) {
        return request.neededSize ? request.neededSize(header.size, face) : QSize();
    };
    // A file searched before in this run (by the pre-print check, or for the preview): its face
    // is known, and one decode at exactly the size the crop needs is enough.
    if (request.findFace && !path.isEmpty()) {
        const std::optional<FileFace> known = KnownFileFace(path);
        if (known && known->size == header.size) {
            DecodedPhoto decoded = DecodePhoto(bytes, header, needed(known->face));
            if (!decoded.problem.isEmpty())
                return decoded.problem;
            m_bytes = bytes;
            m_format = header.format;
            m_size = header.size;
            m_image = std::move(decoded.image);
            m_face = known->face;
            m_faceSearched = true;
            return QString();
        }
    }
    // A crop around a face shows part of the picture and so needs more of its pixels than
    // filling the object does. Decoding a JPEG twice costs its entropy decoding twice, so the
    // search decodes twice as large as filling needs at once: enough for a face that takes up
    // a fair share of the picture, as in a portrait.
    QSize first = needed(std::nullopt);
    if (request.findFace && first.isValid())
        first = (first * 2).boundedTo(header.size);
    DecodedPhoto decoded = DecodePhoto(bytes, header, first);
    if (!decoded.problem.isEmpty())
        return decoded.problem;
    std::optional<QRectF> face;
    if (request.findFace) {
        face = faceIn(decoded.image, header.size);
        if (!path.isEmpty())
            RememberFileFace(path, FileFace{face, header.size});
        // A small face: its crop needs still more pixels.
        const QSize need = needed(face);
        if (face && decoded.image.size() != header.size && !covers(decoded.image.size(), need)) {
            DecodedPhoto sharper = DecodePhoto(bytes, header, need);
            if (!sharper.problem.isEmpty())
                return sharper.problem;
            decoded = std::move(sharper);
        }
    }
    m_bytes = bytes;
    m_format = header.format;
    m_size = header.size;
    m_image = std::move(decoded.image);
    m_face = face;
    m_faceSearched = request.findFace;
    return QString();
}

void CardPicture::loadFromBytes(const QByteArray &bytes, const Request &request)
{
    bool tooLarge = false;
    const QString problem = load(bytes, request, &tooLarge);
    if (!problem.isEmpty())
        throw KartovoError(problem);
}

void CardPicture::loadFromFile(const QString &path, const Request &request)
{
    // A record may name anything as its picture: /dev/zero, a FIFO, a folder, a file that
    // keeps growing. Only a regular file within the bound is read, and never blocks.
    FileReadResult read = ReadRegularFile(path, kMaxPictureBytes);
    if (read.status == FileReadStatus::TooLarge)
        throw KartovoError(tr("无法读取图片文件 \"%1\"：文件超过 %2 MB。").arg(path).arg(kMaxPictureMegabytes));
    if (read.status != FileReadStatus::Ok)
        throw KartovoError(tr("无法读取图片文件 \"%1\"：%2").arg(path, read.reason));
    bool tooLarge = false;
    const QString problem = load(read.bytes, request, &tooLarge, path);
    if (!problem.isEmpty())
        throw KartovoError(tr("无法读取图片文件 \"%1\"：%2").arg(path, tooLarge ? problem : tr("不是可识别的图片。")));
}

void CardPicture::searchFace() const
{
    if (m_faceSearched || m_image.isNull())
        return;
    m_face = faceIn(m_image, m_size);
    m_faceSearched = true;
}

void CardPicture::clear()
{
    *this = CardPicture();
}
