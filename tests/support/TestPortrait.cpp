/*
 * Paints a made-up head on a flat backdrop and reports where its landmarks fall, so tests can
 * compare what they detect with known positions. drawPortrait fills the image with kBackdrop, then
 * paints back to front: shoulders, neck, hair, face, brows, eyes, nose and mouth. Each shape is
 * placed relative to the face's top centre and width. It returns the crown, eye line, chin and
 * centre in image pixels.
 */
#include "TestPortrait.h"

#include <QPainter>
#include <QRadialGradient>

Portrait drawPortrait(int w, int h, QPointF faceTopCentre, double faceWidth)
{
    Portrait p;
    p.image = QImage(w, h, QImage::Format_RGB32);
    p.image.fill(kBackdrop);
    QPainter g(&p.image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    // Every vertical offset scales with fh = 1.2·fw. For example, faceWidth 330 at top 300 gives
    // fh 396, crown 300 − 47.52 = 252.48, eyes 300 + 170.28 = 470.28 and chin 300 + 407.88 =
    // 707.88.
    const double cx = faceTopCentre.x(), top = faceTopCentre.y(), fw = faceWidth, fh = faceWidth * 1.2;
    g.setBrush(QColor(30, 40, 60));
    g.drawEllipse(QRectF(cx - fw * 1.2, top + fh * 1.05, fw * 2.4, fh * 1.6));
    g.setBrush(QColor(120, 80, 70));
    g.drawRect(QRectF(cx - fw * 0.2, top + fh * 0.8, fw * 0.4, fh * 0.4));
    // The hair goes before the skin so the face covers its lower part; only its top edge, top −
    // 0.12·fh, is reported as the crown.
    g.setBrush(QColor(kHair));
    g.drawEllipse(QRectF(cx - fw * 0.55, top - fh * 0.12, fw * 1.1, fh * 0.8));
    QRadialGradient skin(QPointF(cx, top + fh * 0.45), fw * 0.6);
    skin.setColorAt(0, QColor(235, 195, 165));
    skin.setColorAt(1, QColor(200, 150, 120));
    g.setBrush(skin);
    g.drawEllipse(QRectF(cx - fw * 0.45, top + fh * 0.08, fw * 0.9, fh * 0.95));
    g.setBrush(QColor(60, 40, 30));
    g.drawRoundedRect(QRectF(cx - fw * 0.33, top + fh * 0.33, fw * 0.22, fh * 0.045), 3, 3);
    g.drawRoundedRect(QRectF(cx + fw * 0.11, top + fh * 0.33, fw * 0.22, fh * 0.045), 3, 3);
    // The same eye is painted mirrored at ±0.2·fw from the centre: a white ellipse first, then a
    // narrower dark iris over it.
    for (double side : {-1.0, 1.0}) {
        const QPointF c(cx + side * fw * 0.2, top + fh * 0.43);
        g.setBrush(QColor(kEyeWhite));
        g.drawEllipse(c, fw * 0.09, fh * 0.04);
        g.setBrush(QColor(50, 35, 25));
        g.drawEllipse(c, fw * 0.045, fh * 0.04);
    }
    g.setBrush(QColor(190, 140, 115));
    g.drawEllipse(QRectF(cx - fw * 0.07, top + fh * 0.58, fw * 0.14, fh * 0.06));
    g.setBrush(QColor(150, 70, 70));
    g.drawEllipse(QRectF(cx - fw * 0.14, top + fh * 0.74, fw * 0.28, fh * 0.05));
    g.end();
    p.crown = top - fh * 0.12;
    p.eyes = top + fh * 0.43;
    p.chin = top + fh * 1.03;
    p.centreX = cx;
    return p;
}
