// Image objects: the picture turned counter-clockwise about its centre, placed in the object
// as its fit mode says (document/ImageFit.h): at its own size, stretched, fitted inside, or
// filling the bounds cropped about the centre or around a face.
#include "PaintInternal.h"

#include "document/ImageFit.h"

#include <QPainter>

#include <cmath>

namespace render::detail {

namespace {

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
    return imagefit::pictureBox(obj);
}

void paintImage(QPainter &painter, const TRotateImage &obj, const QSize &size)
{
    const QImage &image = obj.Picture.image();
    if (obj.Picture.isEmpty() || image.isNull())
        return;
    const QSize box = imagefit::pictureBox(obj);
    const QRectF target = imagefit::boxTarget(obj, size);
    if (box.isEmpty() || target.isEmpty())
        return;

    const bool bitmap = obj.Picture.isBitmap();
    const QColor corner = bitmap ? QColor::fromRgb(bitmapTransparentColor(image)) : ToQColor(obj.Color);

    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / box.width(), target.height() / box.height());
    if (!obj.Transparent)
        painter.fillRect(QRectF(0, 0, box.width(), box.height()), corner);
    painter.translate(box.width() / 2.0, box.height() / 2.0);
    painter.rotate(-obj.Angle);
    // The decoded image may hold fewer pixels than the picture: it is drawn at the picture's size.
    const QSizeF picture(obj.Picture.size());
    const QRectF at(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    if (std::fmod(obj.Angle, 90.0) != 0)
        painter.setRenderHint(QPainter::Antialiasing, true);
    if (obj.Transparent && bitmap)
        painter.drawImage(at, withTransparentKey(image, bitmapTransparentColor(image)));
    else if (image.size() == obj.Picture.size())
        painter.drawImage(at.topLeft(), image);
    else
        painter.drawImage(at, image);
}

} // namespace render::detail
