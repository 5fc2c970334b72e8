// JPEG through libjpeg-turbo: baseline, 24-bit colour, the page resolution as JFIF density.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int kCardJpegQuality = 90;

// Encodes image (any format; RGB32/ARGB32 are handed to libjpeg without conversion) as a
// baseline JPEG. dpi > 0 is written as the JFIF density in dots per inch.
QByteArray EncodeJpeg(const QImage &image, int quality = kCardJpegQuality, int dpi = 0);

// Writes a 24-bit Windows BMP with dpi recorded in its header (pixels per metre).
QByteArray EncodeBmp(const QImage &image, int dpi);
