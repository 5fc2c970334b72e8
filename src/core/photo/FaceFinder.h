// Finding the largest frontal face in a picture, offline, with OpenCV's cascade classifier and
// the cascades of Debian's opencv-data package. Without the cascade file nothing is found,
// and callers fall back to a centred crop.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

// The cascade file in use; empty when none of the known places has one.
QString FaceCascadePath();
// Why faces cannot be searched (a message for the user); empty when they can. Objects that
// crop around a face then crop about the centre.
QString FaceFinderProblem();

// The largest face in image, in the image's pixel coordinates; none when there is no face or
// no cascade. Thread-safe; the result does not depend on the size image was decoded at beyond
// a few pixels, because the search always runs on a copy of the same working size.
std::optional<QRectF> FindLargestFace(const QImage &image);

// Whether the picture file at path shows a face, decoded small for the search; none when the
// file is not a readable picture.
std::optional<bool> FileShowsFace(const QString &path);
