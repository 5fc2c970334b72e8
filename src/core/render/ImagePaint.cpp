// Image objects: the picture turned counter-clockwise about its centre, placed in the object
// at its own size or stretched to the object's bounds.
#include "PaintInternal.h"

#include <QPainter>

#include <cmath>

namespace render::detail {

namespace {

// The box the turned picture occupies: the rotated bounding box, or with UniqueSize a square
// whose side is the rounded diagonal plus 2 pixels on each side, the same at every angle.
QSize rotatedBox(const TRotateImage &obj)
{
    const QSize pic = obj.Picture.image().size();
    if (obj.UniqueSize) {
        const int side = int(std::lround(std::hypot(double(pic.width()), double(pic.height())))) + 4;
        return QSize(side, side);
    }
    return rotatedSize(pic.width(), pic.height(), obj.Angle);
}

// A bitmap's transparent colour is its bottom-left pixel.
QRgb bitmapTransparentColor(const QImage &image)
{
    return image.pixel(0, image.height() - 1);
}

// The picture with every pixel of colour key made transparent.
QImage withTransparentKey(const QImage &image, QRgb key)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb k = key | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] | 0xFF000000u) == k && qAlpha(line[x]) == 255)
                line[x] = 0;
        }
    }
    return out;
}

} // namespace

QSize imageAutoSize(const TRotateImage &obj)
{
    if (obj.Picture.isEmpty() || obj.Picture.image().isNull())
        return QSize(obj.Width, obj.Height);
    return rotatedBox(obj);
}

void paintImage(QPainter &painter, const TRotateImage &obj, const QSize &size)
{
    const QImage &image = obj.Picture.image();
    if (obj.Picture.isEmpty() || image.isNull())
        return;
    const QSize box = rotatedBox(obj);
    if (box.isEmpty())
        return;

    QRectF target(QPointF(0, 0), QSizeF(box));
    if (obj.Stretch)
        target = QRectF(0, 0, size.width(), size.height());
    else if (obj.Center)
        target.moveTopLeft(QPointF((size.width() - box.width()) / 2.0, (size.height() - box.height()) / 2.0));

    const bool bitmap = obj.Picture.isBitmap();
    const QColor corner = bitmap ? QColor::fromRgb(bitmapTransparentColor(image)) : ToQColor(obj.Color);

    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / box.width(), target.height() / box.height());
    if (!obj.Transparent)
        painter.fillRect(QRectF(0, 0, box.width(), box.height()), corner);
    painter.translate(box.width() / 2.0, box.height() / 2.0);
    painter.rotate(-obj.Angle);
    const QPointF origin(-image.width() / 2.0, -image.height() / 2.0);
    if (std::fmod(obj.Angle, 90.0) != 0)
        painter.setRenderHint(QPainter::Antialiasing, true);
    if (obj.Transparent && bitmap)
        painter.drawImage(origin, withTransparentKey(image, bitmapTransparentColor(image)));
    else
        painter.drawImage(origin, image);
}

} // namespace render::detail
