// A drawn portrait (no real person) that OpenCV's frontal face cascade finds, for the tests of
// the crop around a face, the pre-print check and the photo-folder import. Needs QtGui only.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

// Drawn with the proportions of a head: crown, eyes half-way, chin; hair, skin, whites of the
// eyes and the neck in colours of their own, so a card can be measured.
struct Portrait
{
    QImage image;
    double crown = 0, eyes = 0, chin = 0, centreX = 0;
};

inline constexpr QRgb kHair = 0xff2d1e14;       // qRgb(45, 30, 20)
inline constexpr QRgb kEyeWhite = 0xfffcfcfc;   // qRgb(252, 252, 252)
inline constexpr QRgb kBackdrop = 0xff466eaa;   // qRgb(70, 110, 170)

// A w x h picture with a face faceWidth wide whose top centre is at faceTopCentre.
Portrait drawPortrait(int w, int h, QPointF faceTopCentre, double faceWidth);
