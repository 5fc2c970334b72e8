// The EXIF orientation of a picture (1 to 8, as the camera wrote it) and how to turn the
// stored pixels upright. The stored file bytes are never changed; only the decoded image is.
#pragma once

#include <QByteArray>
#include <QImage>

// The orientation tag of a JPEG's EXIF block; 1 (as stored) when there is none or it is damaged.
int ReadJpegExifOrientation(const QByteArray &jpeg);
// True for 5 to 8, where the upright picture is the stored one with width and height swapped.
bool OrientationSwapsAxes(int orientation);
// The stored image turned as the orientation says (1 or an unknown value: unchanged).
QImage ApplyOrientation(const QImage &stored, int orientation);
