#include "ImageFit.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace imagefit {
namespace {

// Proportions of a face as the frontal cascade finds it: the box spans from the forehead to
// the chin, the eyes lie at about 40 % of its height, and the whole head (crown to chin) is
// about 1.3 boxes tall.
constexpr double kEyesInFace = 0.40;  // eye line, from the box's top, in box heights
constexpr double kHeadPerFace = 1.3;  // head height in box heights
// The ID-photo rule.
constexpr double kHeadShare = 0.65;   // head height / frame height
constexpr double kEyeLine = 0.36;     // eye line from the frame's top / frame height

QSize rotated(double w, double h, double angle)
{
    const double rad = angle * M_PI / 180.0;
    const double c = std::abs(std::cos(rad));
    const double s = std::abs(std::sin(rad));
    return QSize(int(std::lround(w * c + h * s)), int(std::lround(w * s + h * c)));
}

QRectF centred(QSizeF box, QSize object, double scale)
{
    const QSizeF size = box * scale;
    return QRectF(QPointF((object.width() - size.width()) / 2.0, (object.height() - size.height()) / 2.0), size);
}

} // namespace

QSize pictureBox(QSize picture, double angle, bool uniqueSize)
{
    if (uniqueSize) {
        const int side = int(std::lround(std::hypot(double(picture.width()), double(picture.height())))) + 4;
        return QSize(side, side);
    }
    return rotated(picture.width(), picture.height(), angle);
}

QSize pictureBox(const TRotateImage &obj)
{
    return pictureBox(obj.Picture.size(), obj.Angle, obj.UniqueSize && obj.FitMode == fmStretch);
}

QRectF faceCrop(QSizeF area, const QRectF &face, QSizeF frame)
{
    if (area.isEmpty() || frame.isEmpty())
        return QRectF(QPointF(0, 0), area);
    double h = kHeadPerFace * face.height() / kHeadShare;
    double w = h * frame.width() / frame.height();
    // A face too large for the rule: the largest crop of the frame's proportions there is.
    const double shrink = std::min({1.0, area.width() / w, area.height() / h});
    w *= shrink;
    h *= shrink;
    const double eyes = face.top() + kEyesInFace * face.height();
    const double x = std::clamp(face.center().x() - w / 2.0, 0.0, area.width() - w);
    const double y = std::clamp(eyes - kEyeLine * h, 0.0, area.height() - h);
    return QRectF(x, y, w, h);
}

QRectF boxTarget(const TRotateImage &obj, QSize objectSize, QSize picture, const std::optional<QRectF> &face)
{
    const QSize box = pictureBox(picture, obj.Angle, obj.UniqueSize && obj.FitMode == fmStretch);
    if (box.isEmpty() || objectSize.isEmpty())
        return QRectF();
    const double sx = double(objectSize.width()) / box.width();
    const double sy = double(objectSize.height()) / box.height();
    switch (obj.FitMode) {
    case fmFitInside:
        return centred(box, objectSize, std::min(sx, sy));
    case fmFillFace:
        if (face && !face->isEmpty()) {
            // The face as it lies in the box, after the turn about the picture's centre.
            QTransform t;
            t.translate(box.width() / 2.0, box.height() / 2.0);
            t.rotate(-obj.Angle);
            t.translate(-picture.width() / 2.0, -picture.height() / 2.0);
            const QRectF crop = faceCrop(QSizeF(box), t.mapRect(*face), QSizeF(objectSize));
            const double s = objectSize.height() / crop.height();
            return QRectF(-crop.x() * s, -crop.y() * s, box.width() * s, box.height() * s);
        }
        [[fallthrough]]; // no face: a centred crop
    case fmFillCentre:
        return centred(box, objectSize, std::max(sx, sy));
    default:
        break;
    }
    if (obj.Stretch)
        return QRectF(0, 0, objectSize.width(), objectSize.height());
    if (obj.Center)
        return centred(box, objectSize, 1.0);
    return QRectF(QPointF(0, 0), QSizeF(box));
}

QRectF boxTarget(const TRotateImage &obj, QSize objectSize)
{
    const CardPicture &picture = obj.Picture;
    if (obj.FitMode == fmFillFace && !picture.faceSearched()) {
        // Whoever set the mode or the picture should have searched once; this keeps the look
        // right (but slow) when one did not.
        CardPicture searched = picture;
        searched.searchFace();
        return boxTarget(obj, objectSize, picture.size(), searched.face());
    }
    return boxTarget(obj, objectSize, picture.size(), picture.face());
}

QSize neededPictureSize(const TRotateImage &obj, QSize picture, const std::optional<QRectF> &face)
{
    // The object's size follows the picture's, or a key colour must keep its exact pixels.
    if (obj.AutoSize || (obj.Transparent && obj.FitMode == fmStretch) || picture.isEmpty())
        return QSize();
    const QSize box = pictureBox(picture, obj.Angle, obj.UniqueSize && obj.FitMode == fmStretch);
    const QRectF target = boxTarget(obj, QSize(obj.Width, obj.Height), picture, face);
    if (box.isEmpty() || target.isEmpty())
        return QSize();
    // The box is in picture pixels, so the picture is drawn at the box's scale.
    const double scale = std::max(target.width() / box.width(), target.height() / box.height());
    if (scale >= 1.0)
        return QSize();
    return QSize(std::max(1, int(std::ceil(picture.width() * scale))),
                 std::max(1, int(std::ceil(picture.height() * scale))));
}

void findFaces(const TEditor_F &page)
{
    for (const auto &obj : page.objects()) {
        if (obj->kind() != ObjectKind::Image)
            continue;
        const auto &image = static_cast<const TRotateImage &>(*obj);
        if (image.FitMode == fmFillFace)
            image.Picture.searchFace();
    }
}

CardPicture::Request pictureRequest(const TRotateImage &obj)
{
    CardPicture::Request r;
    // A copy of what the rule needs: the request outlives no object, but stays independent.
    TRotateImage shape;
    shape.Width = obj.Width;
    shape.Height = obj.Height;
    shape.Angle = obj.Angle;
    shape.Stretch = obj.Stretch;
    shape.Transparent = obj.Transparent;
    shape.AutoSize = obj.AutoSize;
    shape.UniqueSize = obj.UniqueSize;
    shape.Center = obj.Center;
    shape.FitMode = obj.FitMode;
    r.neededSize = [shape](QSize picture, const std::optional<QRectF> &face) {
        return neededPictureSize(shape, picture, face);
    };
    r.findFace = obj.FitMode == fmFillFace;
    return r;
}

} // namespace imagefit
