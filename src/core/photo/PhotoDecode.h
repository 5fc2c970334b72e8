// Reading a picture file's bytes into an upright image, no larger than it needs to be.
// A JPEG is decoded by libjpeg-turbo with its scaled DCT (1/2, 1/4, 1/8 of the size), other
// formats through QImageReader's scaled size; the EXIF orientation is applied either way.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures are decoded on several threads at once: a file of a few bytes that declares
// 60 000 x 60 000 pixels is refused from its header, before anything is allocated. The bound
// is on the whole decoded picture at 4 bytes a pixel, whatever size it is decoded at.
inline constexpr qint64 kMaxPictureMegabytes = 128;
inline constexpr qint64 kMaxPictureBytes = kMaxPictureMegabytes * 1024 * 1024;

struct PhotoHeader
{
    QByteArray format;   // lower-case decoder name: "jpeg", "png", "bmp", "gif", ...
    QSize storedSize;    // as the pixels are stored
    QSize size;          // upright (orientation applied)
    int orientation = 1; // EXIF 1 to 8
    QString problem;     // empty when the header was read
    bool tooLarge = false;
};

PhotoHeader ReadPhotoHeader(const QByteArray &bytes);

struct DecodedPhoto
{
    QImage image;        // upright; atLeast (or the full size) or a little more
    QString problem;     // empty when the picture was decoded
};

// Decodes the picture at the smallest scale whose upright size covers atLeast in both
// directions (an invalid or larger atLeast: the full size).
DecodedPhoto DecodePhoto(const QByteArray &bytes, const PhotoHeader &header, QSize atLeast = QSize());

// What a JPEG's header says, as libjpeg (which decodes it) reads it; ok is false when it
// cannot be read.
struct JpegInfo
{
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    int densityUnit = 0;  // 1 = dots per inch
    int xDensity = 0;
    int yDensity = 0;
};
JpegInfo ReadJpegInfo(const QByteArray &bytes);

// A JPEG decoded at 1/scaleDenom of its size (1, 2, 4 or 8), as stored (no orientation).
// Null image on failure. CMYK pictures are converted the way Adobe writes them.
QImage DecodeJpegScaled(const QByteArray &bytes, int scaleDenom = 1);
// The JPEG scale denominator (8, 4, 2 or 1) that decodes stored to at least need pixels.
int JpegScaleDenomFor(QSize stored, QSize need);
