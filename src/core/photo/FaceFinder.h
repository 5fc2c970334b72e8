// Finding the largest frontal face in a picture, offline, with OpenCV's cascade classifier and
// the cascades of Debian's opencv-data package. Without the cascade file nothing is found,
// and callers fall back to a centred crop.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// The cascade file in use; empty when none of the known places has one.
QString FaceCascadePath();
// Why faces cannot be searched (a message for the user); empty when they can. Objects that
// crop around a face then crop about the centre.
QString FaceFinderProblem();

// The largest face in image, in the image's pixel coordinates; none when there is no face, no
// cascade, or only faces smaller than a sixth of the image's shorter side. Thread-safe; the
// result does not depend on the size image was decoded at beyond a few pixels, because the
// search always runs on a copy of about the same working size.
std::optional<QRectF> FindLargestFace(const QImage &image);

// What a search found in a picture file: the largest face in the whole upright picture's
// coordinates (none when it has none), and that picture's upright size.
struct FileFace
{
    std::optional<QRectF> face;
    QSize size;
};

// Searches remembered for this process by file path, size and modification time, so that a
// file met again in one run (the pre-print check, the preview, the print) is not searched
// again; a changed file is searched anew. Thread-safe.
std::optional<FileFace> KnownFileFace(const QString &path);
void RememberFileFace(const QString &path, const FileFace &face);

// Whether the picture file at path shows a face, decoded small for the search (or as a search
// of the same file remembered it); none when the file is not a readable picture.
std::optional<bool> FileShowsFace(const QString &path);
