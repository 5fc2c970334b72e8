// Where an image object draws its picture, for each fit mode, and how many of the picture's
// pixels that needs. The painter, the record merge and the designer all use these, so a
// picture decoded small for a card lands exactly where the whole one would.
#pragma once

#include "CardObjects.h"
#include "Editor_U.h"

#include <QRectF>
#include <QSize>

#include <optional>

namespace imagefit {

// The box the turned picture occupies: its rotated bounding box, or with UniqueSize (and the
// stretch mode only) a square whose side is the rounded diagonal plus 2 pixels each way.
QSize pictureBox(QSize picture, double angle, bool uniqueSize);
QSize pictureBox(const TRotateImage &obj);

// The rectangle, in the object's coordinates, that the picture box is drawn into; parts
// outside the object's bounds are cropped. picture is the whole upright picture's size.
QRectF boxTarget(const TRotateImage &obj, QSize objectSize, QSize picture, const std::optional<QRectF> &face);
QRectF boxTarget(const TRotateImage &obj, QSize objectSize);

// The ID-photo rule: the part of an area (w x h) to show in a frame of the given proportions
// so that the head (from the face found) takes about 65 % of the height and the eyes lie at
// about the upper third, centred on the face, kept inside the area.
QRectF faceCrop(QSizeF area, const QRectF &face, QSizeF frame);

// The upright picture size the object's look needs in page pixels; an invalid size when it
// needs the whole picture (at its own size, or a bitmap whose key colour must stay exact).
QSize neededPictureSize(const TRotateImage &obj, QSize picture, const std::optional<QRectF> &face);

// What the object asks of a picture it takes from a file (the record merge).
CardPicture::Request pictureRequest(const TRotateImage &obj);

// Readies the page's pictures for painting, which only reads: the faces that the pictures of
// face-filling objects are cropped around are looked for, once per picture. Whoever paints a
// page calls this first (the designer's view, the output's card template).
void findFaces(const TEditor_F &page);

} // namespace imagefit
