// Shape and line objects.
#include "PaintInternal.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace render::detail {

void paintShape(QPainter &painter, const TShape &obj, const QSize &size)
{
    // The classic outline rule in whole pixels: the outline is inset by half the pen width,
    // w = Width - pen (+1 with a pen), s = min(w, h). In continuous coordinates the pen is
    // centred on a path one pixel shorter than w (with a pen), so that the outline covers
    // exactly the pixels 0 .. Width-1 for every pen width.
    const int pen = std::max(0, obj.Pen.Width);
    const int w = size.width() - pen + (pen != 0 ? 1 : 0);
    const int h = size.height() - pen + (pen != 0 ? 1 : 0);
    const int s = std::min(w, h);
    const double shrink = pen != 0 ? 1 : 0;
    QRectF path(pen / 2.0, pen / 2.0, w - shrink, h - shrink);
    const bool square = obj.Shape == stSquare || obj.Shape == stRoundSquare || obj.Shape == stCircle;
    if (square)
        path = QRectF(pen / 2.0 + (w - s) / 2, pen / 2.0 + (h - s) / 2, s - shrink, s - shrink);
    if (path.width() < 0 || path.height() < 0)
        return;

    painter.setRenderHint(QPainter::Antialiasing, true);
    if (pen == 0)
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(ToQColor(obj.Pen.Color), pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(obj.Brush.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(obj.Brush.Color)));

    switch (obj.Shape) {
    case stRoundRect:
    case stRoundSquare: {
        const double radius = (s / 4) / 2.0;
        painter.drawRoundedRect(path, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        painter.drawEllipse(path);
        break;
    default:
        painter.drawRect(path);
        break;
    }
}

namespace {

// A filled arrow head with its tip at tip, pointing along direction (a unit vector).
void drawArrow(QPainter &painter, QPointF tip, QPointF direction, double length, double halfWidth)
{
    const QPointF base = tip - direction * length;
    const QPointF normal(-direction.y(), direction.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + normal * halfWidth);
    head.lineTo(base - normal * halfWidth);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

void paintLine(QPainter &painter, const TLMDTechnicalLine &obj, const QSize &size)
{
    const int width = std::max(1, obj.LineSettings.Width);
    const double w = size.width(), h = size.height();
    // A horizontal or vertical line of odd width lies on pixel centres to stay crisp.
    const double odd = (width % 2) ? 0.5 : 0.0;
    QPointF a, b;
    switch (obj.LineType) {
    case lsStraightTopToBottom: {
        const double x = std::floor(w / 2) + odd;
        a = QPointF(x, 0);
        b = QPointF(x, h);
        break;
    }
    case lsTopLeftToBottomRight:
        a = QPointF(0, 0);
        b = QPointF(w, h);
        break;
    case lsBottomLeftToTopRight:
        a = QPointF(0, h);
        b = QPointF(w, 0);
        break;
    default: {
        const double y = std::floor(h / 2) + odd;
        a = QPointF(0, y);
        b = QPointF(w, y);
        break;
    }
    }
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF u = d / len;

    const bool arrowStart = obj.SignPlaces == spStart || obj.SignPlaces == spBoth;
    const bool arrowEnd = obj.SignPlaces == spEnd || obj.SignPlaces == spBoth;
    const double arrowLength = std::min(len / (arrowStart && arrowEnd ? 2 : 1), 4.0 + 3.0 * width);
    const double arrowHalf = 1.5 + 1.5 * width;

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(ToQColor(obj.LineSettings.Color), width, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // The shaft stops where an arrow head begins, so the tip stays sharp.
    const QPointF from = arrowStart ? a + u * (arrowLength * 0.9) : a;
    const QPointF to = arrowEnd ? b - u * (arrowLength * 0.9) : b;
    painter.drawLine(from, to);
    if (arrowStart)
        drawArrow(painter, a, -u, arrowLength, arrowHalf);
    if (arrowEnd)
        drawArrow(painter, b, u, arrowLength, arrowHalf);
}

} // namespace render::detail
