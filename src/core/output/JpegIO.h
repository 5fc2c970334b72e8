// JPEG through libjpeg-turbo: baseline, 24-bit colour, the page resolution as JFIF density.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int kCardJpegQuality = 90;

// Encodes image (any format; RGB32/ARGB32 are handed to libjpeg without conversion) as a
// baseline JPEG. dpi > 0 is written as the JFIF density in dots per inch.
QByteArray EncodeJpeg(const QImage &image, int quality = kCardJpegQuality, int dpi = 0);

// Decodes a JPEG with libjpeg-turbo; scaleDenom 1, 2, 4 or 8 decodes at that fraction of
// the size (much faster for photos that are shown small). Null image on failure.
QImage DecodeJpeg(const QByteArray &bytes, int scaleDenom = 1);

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

// Writes a 24-bit Windows BMP with dpi recorded in its header (pixels per metre).
QByteArray EncodeBmp(const QImage &image, int dpi);
